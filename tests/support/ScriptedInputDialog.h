#pragma once

#include "search/DynCreatePage.h"
#include "search/SearchServices.h"

#include <QHash>
#include <QString>

// An input dialog without a window: each input page goes through the dialog's own page model,
// with the given values (by form field name) typed into its fields and the starting values
// left in the rest, and is then confirmed with OK, or left as the script says. Used by the
// headless driver and by tests.
class ScriptedInputDialog final : public SearchInputDialog {
public:
    void setAnswer(const QString& tag, const QString& value) { m_answers.insert(tag, value); }
    // The answer of the page with that number instead of OK: Esc's answer (3 cancel on the
    // first page, 1 back on a later one) is given by leaving with Esc; any other is handed to
    // the search run as it stands.
    void setPageResponse(int page, int response) { m_pageResponses.insert(page, response); }

    void Initialize(CSearch& search, int input_idx, bool foward, bool comment_off,
                    const QString& prev_message, const QString& default_key) override;
    void ShowModal() override;

    // What the dialog was handed, per opening, for tests.
    QList<int> openedPages;
    QStringList messages;

private:
    void Type_Answers();

    DynCreatePage m_model;
    CSearch* m_search = nullptr;
    int m_page = 0;
    QHash<QString, QString> m_answers;
    QHash<int, int> m_pageResponses;
};

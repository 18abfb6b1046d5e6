#pragma once

#include "search/SearchServices.h"

#include <QHash>
#include <QString>

// An input dialog without a window: answers every input page at once with the given values
// (by form field name) and the starting values for the rest, then presses OK. Used by the
// headless driver and by tests; it records the answers in the session as the real dialog does.
class ScriptedInputDialog final : public SearchInputDialog {
public:
    void setAnswer(const QString& tag, const QString& value) { m_answers.insert(tag, value); }
    // Answer given instead of OK on the page with that number (1 back, 3 cancel ...).
    void setPageResponse(int page, int response) { m_pageResponses.insert(page, response); }

    void Initialize(CSearch& search, int input_idx, bool foward, bool comment_off,
                    const QString& prev_message, const QString& default_key) override;
    void ShowModal() override;

    // What the dialog was handed, per opening, for tests.
    QList<int> openedPages;
    QStringList messages;

private:
    CSearch* m_search = nullptr;
    int m_page = 0;
    QHash<QString, QString> m_answers;
    QHash<int, int> m_pageResponses;
};

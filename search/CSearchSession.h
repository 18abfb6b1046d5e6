#pragma once

#include <QList>
#include <QString>

class CModuleParam;
class CHtmlFormAnalizer;

// One recorded answer of the input pages: what is sent under a form field name.
struct SessionOption {
    QString name;
    QString label;
    QString value;
};

struct RegSelectItem {
    QString tag;
    QString value;
};

struct RegSelectEntry {
    QString label;
    QList<RegSelectItem> items;
};

using RegSelectList = QList<RegSelectEntry>;

// The working state of one search while the search run walks the module's input pages: the
// current page, the answers so far, the addresses the queries are built from and the choice
// lists cut from the fetched page. Operations that may fail answer false through
// `ok` and keep what they changed so far; callers skip such a call.
class CSearchSession {
public:
    void InitInstance(CModuleParam* param, CHtmlFormAnalizer* hform);

    bool Go(bool* ok = nullptr);
    void Back() { --m_page; }
    void Set_InputIdx(int n);
    int Get_InputIdx() const { return m_page; }
    QString Get_URL() const { return m_requestUrl; }
    void Set_URL(const QString& url);
    // Reads the page's forms and RegSelect lists. False when a RegSelect pattern stopped at
    // its work limit on the page: `stoppedRule` and `stoppedPattern` then name it, and its
    // list stays empty.
    bool Analyze_Html(const QString& html, QString* stoppedRule = nullptr, QString* stoppedPattern = nullptr);

    void Add_Option(const QString& name, const QString& value, const QString& label);
    void Delete_Option(const QString& name);
    int Get_OptionNum() const { return static_cast<int>(m_options.size()); }
    QString Get_OptionLabel(int idx) const;
    QString Get_OptionValue(const QString& name, QString& label) const;
    QString Get_OptionValue(const QString& name) const;
    const QList<SessionOption>& Options() const { return m_options; }

    QString Get_CtrlValue(int ctrl_type, int ctrl_idx, const QString& ctrl_name) const;
    int Get_CtrlOptionNum(int ctrl_type, int ctrl_idx, const QString& ctrl_name) const;
    QString Get_CtrlOptionLabel(int ctrl_type, int ctrl_idx, const QString& ctrl_name, int opt_idx,
                                bool numbring) const;
    QString Get_CtrlSelectedIdx(int ctrl_type, int ctrl_idx, const QString& ctrl_name) const;
    QString Get_CtrlOptionValue_by_Label(int ctrl_type, int ctrl_idx, const QString& ctrl_name,
                                         const QString& label, int regsel_idx) const;
    QString Get_RegselCtrlName(int ctrl_idx, int opt_idx, int item_idx) const;

    // Request addresses. `ok` is false when the paging rules could not be applied; the result
    // is then "" and the caller keeps the address it had.
    QString make_url(const QString& next_form_url, int mode, bool* ok = nullptr);
    static QString Concatenate_URL(const QString& url1, const QString& url2);
    QString Encode_Value(const QString& text) const;
    QString Decode_Value(const QString& text) const;

    QString pageAddress() const { return m_pageUrl; }
    QString actionAddress() const { return m_actionUrl; }
    int continuationCount() const { return m_continueCount; }

    // The settings-store section of the remembered choices of a module's input page. Field
    // names go in as keys only, which the store keeps apart from the section.
    static QString defaultOptionSection(const QString& module_file, int page);
    // The input-history name of a text field: module file, page and field name joined by ".",
    // made one safe file name so a field name cannot lead out of the history folder.
    static QString historyName(const QString& module_file, int page, const QString& field);

private:
    bool Increment_Option(const QString& name, QString& value);
    QString fillPlaceholders(const QString& tmpl) const;
    QString encodeFilledValue(const QString& text) const;
    QString encodeInCharset(const QString& text) const;
    QString rememberedChoice(const QString& ctrl_name) const;
    int formIdx() const;
    const SessionOption* option(const QString& name) const;

    CModuleParam* m_param = nullptr;
    CHtmlFormAnalizer* m_hform = nullptr;
    int m_page = 0;
    QString m_pageUrl;
    QString m_requestUrl;
    QString m_actionUrl;
    QList<SessionOption> m_options;
    int m_continueCount = 0;
    QList<RegSelectList> m_regSelects;
};

/*
 * Declares the form list of a page and the class that fills and queries it. Initialize builds one
 * HtmlFormEntry per form, and the Get_ methods read from these entries with 1-based indexes.
 * Methods ending in 2 take a control name, look up its index and call the method of the same name
 * without the 2.
 */
#pragma once

#include <QList>
#include <QString>

class SearchTagScanner;
class SearchCharRef;

// HTML form control kinds.
enum HtmlCtrlKind : int {
    // The numbers from 1 to 9 are also indexes into HtmlFormEntry::fields, so a new kind needs
    // room in that array and a wider range check in Get_FormCtrlNum.
    HtmlText = 1,
    HtmlTextArea = 2,
    HtmlSelect = 3,
    HtmlRadio = 4,
    HtmlCheckbox = 5,
    HtmlSubmit = 6,
    HtmlHidden = 7,
    HtmlPassword = 8,
    HtmlFile = 9,
    HtmlAnyValue = 100,  // any of 1 to 7, only in Get_FormCtrlValue2
};

// A control without options. The value is stored undecoded.
struct HtmlField {
    QString name;
    QString value;
    bool checked = false;  // check boxes only
};

// For a missing value attribute the label is stored as the value too.
struct HtmlOption {
    QString value;
    QString label;
};

// A select, or the radio buttons of one form that share a name.
struct HtmlChoice {
    QString name;
    QList<HtmlOption> options;
    int selected = 0;  // 1-based, 0 when nothing is preselected
};

struct HtmlFormEntry {
    QString name;
    QString method;
    QString action;
    QString charset;
    // Ten places let the kind serve as index directly; place 0 stays empty.
    QList<HtmlField> fields[10];  // by kind; 3 and 4 unused (see choices)
    QList<HtmlChoice> selects;
    QList<HtmlChoice> radios;
};

// Lists the forms of a page and their controls as the HTML writes them. Values are decoded
// only when they are asked for.
class CHtmlFormAnalizer {
public:
    // Call before Initialize; the objects are not owned.
    void InitInstance(SearchTagScanner* htag, SearchCharRef* chref);
    void Clear();
    // Replaces the list of the page before and returns the number of forms.
    int Initialize(const QString& html);

    int Get_FormNum() const { return static_cast<int>(m_forms.size()); }
    QString Get_FormName(int form_idx) const;
    QString Get_FormMethod(int form_idx) const;
    QString Get_FormAction(int form_idx) const;
    QString Get_FormCharset(int form_idx) const;

    int Get_FormCtrlNum(int ctrl_type, int form_idx) const;
    QString Get_FormCtrlName(int ctrl_type, int form_idx, int idx) const;
    QString Get_FormCtrlValue(int ctrl_type, int form_idx, int idx) const;
    int Get_FormCtrlSelectedIdx(int ctrl_type, int form_idx, int idx) const;
    int Get_FormCtrlOptionNum(int ctrl_type, int form_idx, int idx) const;
    QString Get_FormCtrlOptionValue(int ctrl_type, int form_idx, int idx, int opt_idx) const;
    QString Get_FormCtrlOptionLabel(int ctrl_type, int form_idx, int idx, int opt_idx) const;
    bool Get_CheckChecked(int form_idx, int idx) const;

    int Get_FormCtrlIdx(int ctrl_type, int form_idx, const QString& ctrl_name) const;
    QString Get_FormCtrlValue2(int ctrl_type, int form_idx, const QString& ctrl_name) const;
    int Get_FormCtrlSelectedIdx2(int ctrl_type, int form_idx, const QString& ctrl_name) const;
    int Get_FormCtrlOptionNum2(int ctrl_type, int form_idx, const QString& ctrl_name) const;
    QString Get_FormCtrlOptionValue2(int ctrl_type, int form_idx, const QString& ctrl_name,
                                     int opt_idx) const;
    QString Get_FormCtrlOptionLabel2(int ctrl_type, int form_idx, const QString& ctrl_name,
                                     int opt_idx) const;
    bool Get_CheckChecked2(int form_idx, const QString& ctrl_name) const;

private:
    // Points into m_forms, so the result must not be kept across Initialize or Clear.
    const HtmlFormEntry* form(int form_idx) const;
    const HtmlChoice* choice(int ctrl_type, int form_idx, int idx) const;
    QString decode(const QString& text) const;
    // A value as written in an attribute.
    QString decodeValue(const QString& text) const;
    void readInputs(HtmlFormEntry& entry, const QString& text);
    void readSelects(HtmlFormEntry& entry, const QString& text);
    void readTextAreas(HtmlFormEntry& entry, const QString& text);

    SearchTagScanner* m_htag = nullptr;
    SearchCharRef* m_chref = nullptr;
    QList<HtmlFormEntry> m_forms;
};

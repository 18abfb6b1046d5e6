#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QInputMethodEvent;

// What the speaking text entry knows of the input method on one window: the composition (the
// pre-edit text), its cursor and clauses, the clause being converted and the result (the
// committed text). Qt tells these through the QInputMethodEvents the window receives, which
// the owner feeds in with Take_Event. What Qt cannot tell, the open state and the conversion
// mode, comes from the input method itself (platform::InputMethodStatus); without one it
// answers "closed" and "", as a keyboard layout without an input method does.
//
// String kinds: 1 the composition, 2 its reading, 3 the result, 4 the result's reading (the
// readings are the strings themselves: Qt reports no separate reading). Positions are byte
// offsets into the ANSI (CP932) form of the string concerned.
class CImeManager {
public:
    enum StringKind { CompStr = 1, CompReadStr = 2, ResultStr = 3, ResultReadStr = 4 };

    // Takes the window; the input-method flag says whether the window accepts input methods.
    void Initialize(QWidget* window);
    void End_();
    bool IsOpen() const;
    // Asks the input method to switch on or off; False when there is none to ask.
    bool Set_OpenClose(bool fopen);
    // The conversion mode as words: "ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ ﾛｰﾏｼﾞﾆｭｳﾘｮｸ" and the like; "" while closed.
    QString Get_ConversionMode() const;
    // The words of a set of conversion flags (those of platform::InputMethodMode).
    static QString ConversionModeWords(quint32 flags, bool kana_lock, bool fixed_input);
    // Qt offers no way to put a composition into the input method: always False.
    bool Set_CompositionString(const QString& str);
    QString Get_String(int str_type) const;
    int Get_Length(int str_type) const;
    int Get_CurPos() const;
    // Bytes pos1 to pos2 - 1; to the end when pos2 is not above pos1.
    QString Get_MidString(int str_type, int pos1, int pos2) const;
    QString Get_Char(int str_type, int pos) const;
    QString Get_LastInput(int str_type) const;
    bool IsConverted() const;
    QString Get_TargetClause(int str_type) const;
    QString Get_TargetClauseInfo(int& clause_no) const;
    // The reading split into conversion clauses, each followed by "|"; the text unchanged
    // when the composition cannot be set (always so here).
    QString Add_Delimitter(const QString& str);

    // Feeding from the window's input-method events. The result string of an event stands
    // until the next event; the composition until a later event changes it.
    void Take_Event(const QInputMethodEvent& event);
    // The same, spelt out: `clauses` are the character ranges (start, length) of the
    // composition's format runs, `target` the index of the one being converted or -1.
    void Set_State(const QString& composition, int cursor_char, const QList<QPair<int, int>>& clauses,
                   int target, const QString& result);
    void Clear();

private:
    bool Active() const { return m_flag; }
    QString Raw(int str_type) const;
    int TargetIndex() const;

    QPointer<QWidget> m_window;
    bool m_flag = false;
    QString m_composition;
    QString m_result;
    int m_cursor = 0;      // characters
    int m_deltaStart = 0;  // characters
    QList<QPair<int, int>> m_clauses;
    int m_target = -1;
};

/*
 * Keeps a snapshot of one window's input-method composition and answers questions about it.
 * Take_Event turns a Qt event into character ranges and passes them to Set_State, which replaces
 * the whole snapshot; the getters for strings, clauses and the cursor read it and give empty or
 * zero results until Initialize has accepted a window. The open state and the conversion mode are
 * not stored but asked of platform::InputMethodStatus at each call. Positions are held in
 * characters and converted to and from bytes by CTextBoxCtrl's static functions.
 */
#include "textentry/CImeManager.h"

#include "platform/InputMethodStatus.h"
#include "textentry/CTextBoxCtrl.h"

#include <QInputMethodEvent>
#include <QTextCharFormat>

#include <algorithm>

void CImeManager::Initialize(QWidget* window)
{
    // The attribute is sampled only here, so changing it on the widget later has no effect until
    // the next call. A null window turns the getters off.
    m_flag = window && window->testAttribute(Qt::WA_InputMethodEnabled);
    if (m_flag)
        m_window = window;
}

void CImeManager::End_() {}

bool CImeManager::IsOpen() const
{
    // Active() comes first: a window that takes no input method counts as closed whatever the
    // desktop's input method reports.
    return Active() && platform::InputMethodStatus::Instance().Mode().open;
}

bool CImeManager::Set_OpenClose(bool fopen)
{
    // The main window's input method is the desktop's one: no window of ours need be taken.
    return platform::InputMethodStatus::Instance().SetOpen(fopen);
}

QString CImeManager::ConversionModeWords(quint32 flags, bool kana_lock, bool fixed_input)
{
    using Mode = platform::InputMethodMode;
    // NoConversion overrides the width and script flags and drops the typing mode. FullShape,
    // Native and Roman together give "ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ ﾛｰﾏｼﾞﾆｭｳﾘｮｸ"; with NoConversion added they give
    // "ﾊﾝｶｸ ｴｲｽｳ".
    const bool noConversion = flags & Mode::NoConversion;
    QString words = (flags & Mode::FullShape) && !noConversion ? QStringLiteral("ｾﾞﾝｶｸ") : QStringLiteral("ﾊﾝｶｸ");
    if (noConversion || !(flags & Mode::Native))
        words += kana_lock ? QStringLiteral(" ｶﾀｶﾅ") : QStringLiteral(" ｴｲｽｳ");
    else
        words += (flags & Mode::Katakana) ? QStringLiteral(" ｶﾀｶﾅ") : QStringLiteral(" ﾋﾗｶﾞﾅ");
    if (noConversion)
        return words;
    // The order is the precedence: fixed input hides the Kana lock, which in turn hides the Roman
    // flag.
    if (fixed_input)
        words += QStringLiteral(" ｺﾃｲﾆｭｳﾘｮｸ");
    else if (kana_lock)
        words += QStringLiteral(" ｶﾅﾆｭｳﾘｮｸ");
    else if (flags & Mode::Roman)
        words += QStringLiteral(" ﾛｰﾏｼﾞﾆｭｳﾘｮｸ");
    else
        words += QStringLiteral(" ｶﾅﾆｭｳﾘｮｸ");
    return words;
}

QString CImeManager::Get_ConversionMode() const
{
    if (!IsOpen())
        return QString();
    // Linux keyboards have no Kana lock of their own: kana input is the engine's typing mode.
    return ConversionModeWords(platform::InputMethodStatus::Instance().Mode().conversion, false, false);
}

bool CImeManager::Set_CompositionString(const QString&)
{
    return false;
}

// Does not look at Active(); the callers do that first. An unknown kind gives "".
QString CImeManager::Raw(int str_type) const
{
    switch (str_type) {
    case CompStr:
    case CompReadStr:
        return m_composition;
    case ResultStr:
    case ResultReadStr:
        return m_result;
    default:
        return QString();
    }
}

QString CImeManager::Get_String(int str_type) const
{
    return Active() ? Raw(str_type) : QString();
}

int CImeManager::Get_Length(int str_type) const
{
    return Active() ? CTextBoxCtrl::Get_ByteLength(Raw(str_type)) : 0;
}

int CImeManager::Get_CurPos() const
{
    // With "あいう" and the cursor after two characters this is 4.
    return Active() ? CTextBoxCtrl::CharToByte(m_composition, m_cursor) : 0;
}

QString CImeManager::Get_MidString(int str_type, int pos1, int pos2) const
{
    if (!Active())
        return QString();
    const QString s = Raw(str_type);
    // For "あいう", bytes 2 to 4 become characters 1 to 2 and give "い". A pos1 inside a double-byte
    // character starts after that character.
    const int from = CTextBoxCtrl::ByteToChar(s, qMax(0, pos1));
    const int to = pos2 > pos1 ? CTextBoxCtrl::ByteToChar(s, pos2) : static_cast<int>(s.size());
    return s.mid(from, qMax(0, to - from));
}

QString CImeManager::Get_Char(int str_type, int pos) const
{
    // An end of 0 is never above a pos of 0 or more, so the string comes back to its end. A
    // negative pos gives "".
    const QString rest = Get_MidString(str_type, pos, 0);
    if (rest.isEmpty())
        return QString();
    // A surrogate pair is two units and must be taken whole, or half a character would be
    // returned.
    return rest.left(rest.at(0).isHighSurrogate() ? 2 : 1);
}

QString CImeManager::Get_LastInput(int str_type) const
{
    if (!Active())
        return QString();
    // The composition counts from the first character that differs from the one before it; a
    // result is new as a whole.
    return Raw(str_type).mid(str_type == CompStr || str_type == CompReadStr ? m_deltaStart : 0);
}

int CImeManager::TargetIndex() const
{
    // Set_State stores the target unchecked, so this range test is what keeps the clause lookups
    // inside the list.
    return m_target >= 0 && m_target < m_clauses.size() ? m_target : -1;
}

bool CImeManager::IsConverted() const
{
    return Active() && TargetIndex() >= 0;
}

QString CImeManager::Get_TargetClause(int str_type) const
{
    // Clauses are ranges of the composition, so the result kinds have none.
    if (!Active() || (str_type != CompStr && str_type != CompReadStr))
        return QString();
    const int target = TargetIndex();
    if (target < 0)
        return QString();
    return m_composition.mid(m_clauses.at(target).first, m_clauses.at(target).second);
}

QString CImeManager::Get_TargetClauseInfo(int& clause_no) const
{
    const QString clause = Get_TargetClause(CompReadStr);
    // The number is 1-based. Without a target clause the caller's variable is left untouched, so
    // it needs a value beforehand.
    if (!clause.isEmpty())
        clause_no = TargetIndex() + 1;
    return clause;
}

QString CImeManager::Add_Delimitter(const QString& str)
{
    // The composition cannot be set from here (Set_CompositionString), so the text comes back
    // as it is, and the open state is left alone.
    return str;
}

// Drops the text but not the window or its flag, so the getters stay active. The next composition
// then counts entirely as last input.
void CImeManager::Clear()
{
    m_composition.clear();
    m_result.clear();
    m_cursor = 0;
    m_deltaStart = 0;
    m_clauses.clear();
    m_target = -1;
}

void CImeManager::Set_State(const QString& composition, int cursor_char, const QList<QPair<int, int>>& clauses,
                            int target, const QString& result)
{
    // The common prefix must be measured before m_composition is overwritten. Going from "かk" to
    // "かき" gives 1, so Get_LastInput returns "き"; shortening "かき" to "か" also gives 1 and returns
    // "".
    int delta = 0;
    while (delta < composition.size() && delta < m_composition.size() && composition.at(delta) == m_composition.at(delta))
        ++delta;
    m_deltaStart = delta;
    m_composition = composition;
    m_cursor = qBound(0, cursor_char, static_cast<int>(composition.size()));
    m_clauses = clauses;
    m_target = target;
    m_result = result;
}

void CImeManager::Take_Event(const QInputMethodEvent& event)
{
    const QString composition = event.preeditString();
    // Without a Cursor attribute the cursor stands at the end of the composition.
    int cursor = static_cast<int>(composition.size());
    QList<QPair<int, int>> clauses;
    int target = -1;
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            cursor = attribute.start;
        } else if (attribute.type == QInputMethodEvent::TextFormat && attribute.length > 0) {
            clauses.append({attribute.start, attribute.length});
            // The clause being converted is the one drawn highlighted.
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.background().style() != Qt::NoBrush)
                target = static_cast<int>(clauses.size()) - 1;
        }
    }
    // Sorting by start makes the clause numbers follow the text even if the attributes arrive in
    // another order, so the target must be found again by its range. If (2,3) arrives highlighted
    // before (0,2), its index moves from 0 to 1 and Get_TargetClauseInfo reports clause 2.
    if (target >= 0) {
        const QPair<int, int> targetClause = clauses.at(target);
        std::sort(clauses.begin(), clauses.end());
        target = static_cast<int>(clauses.indexOf(targetClause));
    }
    Set_State(composition, cursor, clauses, target, event.commitString());
}

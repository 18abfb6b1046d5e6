/*
 * Hand-built QInputMethodEvents go into CImeManager, and the checks read back the composition, the
 * committed text and the clause being converted. Initialize ties the manager to a box first,
 * Take_Event then brings the news, and the queries answer from what was taken so far. The open
 * state takes another path: it comes from the shared platform::InputMethodStatus instance, whose
 * static functions turn an engine's property strings into a mode. ConversionModeWords turns such a
 * mode's flags into the words to be spoken.
 */
#include "textentry/CImeManager.h"

#include "platform/InputMethodStatus.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextCharFormat>

#include <gtest/gtest.h>

namespace {

// A composition event as an input method sends it: one format run per clause, the clause
// being converted highlighted.
QInputMethodEvent composition(const QString& text, int cursor, const QList<QPair<int, int>>& clauses, int target)
{
    QList<QInputMethodEvent::Attribute> attributes;
    // For a Cursor attribute the start is the caret's place in the composition, counted in QString
    // characters, and a length other than 0 makes the caret visible.
    attributes.append({QInputMethodEvent::Cursor, cursor, 1, QVariant()});
    for (int i = 0; i < clauses.size(); ++i) {
        QTextCharFormat format;
        format.setFontUnderline(true);
        // The target is an index into the list as given, not a place in the text, so -1 highlights
        // no run.
        if (i == target)
            format.setBackground(Qt::darkBlue);
        attributes.append({QInputMethodEvent::TextFormat, clauses[i].first, clauses[i].second, format});
    }
    return QInputMethodEvent(text, attributes);
}

}  // namespace

// The event below carries text and a highlighted run, so every empty answer here comes from the
// box taking no input method, not from a lack of input.
TEST(ImeManager, WithoutAnInputMethodEveryQueryIsEmpty)
{
    CImeManager ime;
    QLineEdit line;
    line.setReadOnly(true);  // a read-only box takes no input method
    ime.Initialize(&line);
    ime.Take_Event(composition(QStringLiteral("かな"), 1, {{0, 2}}, 0));
    EXPECT_FALSE(ime.IsOpen());
    EXPECT_EQ(ime.Get_ConversionMode(), QString());
    EXPECT_EQ(ime.Get_String(CImeManager::CompStr), QString());
    EXPECT_EQ(ime.Get_Length(CImeManager::CompStr), 0);
    EXPECT_FALSE(ime.IsConverted());
    EXPECT_EQ(ime.Add_Delimitter(QStringLiteral("きょうは")), QStringLiteral("きょうは"));
}

// A writable box, but no mode has been reported. The requests to open the method and to set a
// composition return false and change nothing, so a caller must check the result instead of
// assuming the method is now open.
TEST(ImeManager, TheOpenStateAndModeQtCannotTellAnswerClosed)
{
    CImeManager ime;
    QLineEdit line;
    ime.Initialize(&line);
    EXPECT_FALSE(ime.IsOpen());
    EXPECT_FALSE(ime.Set_OpenClose(true));
    EXPECT_FALSE(ime.IsOpen());
    EXPECT_EQ(ime.Get_ConversionMode(), QString());
    EXPECT_FALSE(ime.Set_CompositionString(QStringLiteral("かな")));
    EXPECT_EQ(ime.Add_Delimitter(QStringLiteral("かな")), QStringLiteral("かな"));
}

TEST(ImeManager, CompositionPositionsAreCp932Bytes)
{
    CImeManager ime;
    QLineEdit line;
    ime.Initialize(&line);
    // In CP932 "a" and "b" take one byte each and "か" two: the bytes are a=0, か=1 and 2, b=3, four
    // in all. The caret after two characters is therefore at byte 3.
    ime.Take_Event(composition(QStringLiteral("aかb"), 2, {}, -1));
    EXPECT_EQ(ime.Get_String(CImeManager::CompStr), QStringLiteral("aかb"));
    EXPECT_EQ(ime.Get_Length(CImeManager::CompStr), 4);
    EXPECT_EQ(ime.Get_CurPos(), 3);
    EXPECT_EQ(ime.Get_Char(CImeManager::CompStr, 1), QStringLiteral("か"));
    // The last argument is an end position, not a length: bytes 1 up to but not including 3 are
    // "か" alone.
    EXPECT_EQ(ime.Get_MidString(CImeManager::CompStr, 1, 3), QStringLiteral("か"));
    // An end that is not past the start does not give an empty string: 0 reads on to the end of
    // the text, and 3 with 3 below still gives the "b".
    EXPECT_EQ(ime.Get_MidString(CImeManager::CompStr, 1, 0), QStringLiteral("かb"));
    EXPECT_EQ(ime.Get_MidString(CImeManager::CompStr, 3, 3), QStringLiteral("b"));
    EXPECT_FALSE(ime.IsConverted());
    EXPECT_EQ(ime.Get_TargetClause(CImeManager::CompStr), QString());
    ime.Take_Event(composition(QStringLiteral("aかbc"), 4, {}, -1));
    EXPECT_EQ(ime.Get_LastInput(CImeManager::CompStr), QStringLiteral("c"));
}

TEST(ImeManager, TheHighlightedRunIsTheClauseBeingConverted)
{
    CImeManager ime;
    QLineEdit line;
    ime.Initialize(&line);
    // Runs may come in any order; clauses count from the left.
    ime.Take_Event(composition(QStringLiteral("今日は晴れ"), 0, {{3, 2}, {0, 3}}, 0));
    // Target 0 is the run listed first, {3, 2}, which covers "晴れ". It is the second from the left,
    // so its clause number is 2: the numbers start at 1 and follow the text, not the order of the
    // event.
    EXPECT_TRUE(ime.IsConverted());
    EXPECT_EQ(ime.Get_TargetClause(CImeManager::CompStr), QStringLiteral("晴れ"));
    int clause = 0;
    EXPECT_EQ(ime.Get_TargetClauseInfo(clause), QStringLiteral("晴れ"));
    EXPECT_EQ(clause, 2);

    // A commit event has no preedit text, so taking it empties the composition and its clauses
    // while the committed text moves to ResultStr.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("今日は晴れ"));
    ime.Take_Event(commit);
    EXPECT_EQ(ime.Get_Length(CImeManager::CompStr), 0);
    EXPECT_EQ(ime.Get_String(CImeManager::ResultStr), QStringLiteral("今日は晴れ"));
    EXPECT_FALSE(ime.IsConverted());
    // With no clause being converted the argument is left untouched; 5 is a value the call could
    // not have produced from this text.
    clause = 5;
    EXPECT_EQ(ime.Get_TargetClauseInfo(clause), QString());
    EXPECT_EQ(clause, 5);
}

// The words come in a fixed order: width, script, way of typing. A kana lock wins over Roman, and
// without Roman the typing is told as kana. NoConversion drops the last word and reads as
// half-width even when FullShape is set; there the kana lock only changes the script word.
TEST(ImeManager, ConversionModeWordsFollowTheFlags)
{
    using M = platform::InputMethodMode;
    const struct {
        quint32 flags;
        bool kanaLock;
        bool fixed;
        const char* words;
    } cases[] = {
        {M::FullShape | M::Native | M::Roman, false, false, "ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ ﾛｰﾏｼﾞﾆｭｳﾘｮｸ"},
        {M::FullShape | M::Native | M::Roman, true, false, "ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ ｶﾅﾆｭｳﾘｮｸ"},
        {M::FullShape | M::Native | M::Katakana, false, false, "ｾﾞﾝｶｸ ｶﾀｶﾅ ｶﾅﾆｭｳﾘｮｸ"},
        {M::Native | M::Katakana | M::Roman, false, false, "ﾊﾝｶｸ ｶﾀｶﾅ ﾛｰﾏｼﾞﾆｭｳﾘｮｸ"},
        {M::FullShape | M::Roman, false, false, "ｾﾞﾝｶｸ ｴｲｽｳ ﾛｰﾏｼﾞﾆｭｳﾘｮｸ"},
        {M::NoConversion, false, false, "ﾊﾝｶｸ ｴｲｽｳ"},
        {M::NoConversion | M::FullShape, true, false, "ﾊﾝｶｸ ｶﾀｶﾅ"},
        {M::FullShape | M::Native, false, true, "ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ ｺﾃｲﾆｭｳﾘｮｸ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CImeManager::ConversionModeWords(c.flags, c.kanaLock, c.fixed), QString::fromUtf8(c.words)) << c.flags;
}

TEST(ImeManager, TheCheckedModeOfAnEngineGivesTheOpenStateAndMode)
{
    using M = platform::InputMethodMode;
    const struct {
        const char* key;
        quint32 state;
        // The expected return value. It is what separates a property that says "closed", such as
        // InputMode.Latin, from one that says nothing, because both leave open false and
        // conversion 0.
        bool known;
        bool open;
        quint32 conversion;
    } cases[] = {
        {"InputMode.Hiragana", 1, true, true, M::Native | M::FullShape},
        {"InputMode.Katakana", 1, true, true, M::Native | M::Katakana | M::FullShape},
        {"InputMode.HalfWidthKatakana", 1, true, true, M::Native | M::Katakana},
        {"InputMode.WideLatin", 1, true, true, M::FullShape},
        {"InputMode.Latin", 1, true, false, 0},
        {"CompositionMode.Hiragana", 1, true, true, M::Native | M::FullShape},
        {"CompositionMode.Direct", 1, true, false, 0},
        // An unchecked item of the menu, and properties that are not modes, say nothing.
        {"InputMode.Hiragana", 0, false, false, 0},
        {"InputMode", 0, false, false, 0},
        {"DictMode", 1, false, false, 0},
    };
    for (const auto& c : cases) {
        // A new mode for each row: the rows that say nothing expect the default values, and a mode
        // left from the row before would fail them.
        M mode;
        bool romaji = true;
        EXPECT_EQ(platform::InputMethodStatus::ModeOfProperty(QLatin1String(c.key), c.state, mode, romaji), c.known)
            << c.key;
        EXPECT_EQ(mode.open, c.open) << c.key;
        EXPECT_EQ(mode.conversion, c.conversion) << c.key;
    }
    M mode;
    bool romaji = true;
    // How kana are typed arrives as a property of its own, apart from the input mode. It counts as
    // known and clears the romaji flag, which starts out true here so that the change shows.
    EXPECT_TRUE(platform::InputMethodStatus::ModeOfProperty(QStringLiteral("TypingMode.Kana"), 1, mode, romaji));
    EXPECT_FALSE(romaji);
}

TEST(ImeManager, TheCurrentInputMethodOfFcitxGivesTheOpenStateAndMode)
{
    using M = platform::InputMethodMode;
    const struct {
        const char* property;
        bool known;
        bool open;
        quint32 conversion;
    } cases[] = {
        // As fcitx5 sends them to its panel, with anthy and mozc.
        {"/Fcitx/im:Anthy:fcitx-anthy:Hiragana:menu,label=あ", true, true, M::Native | M::FullShape},
        {"/Fcitx/im:Anthy:fcitx-anthy:Katakana:menu,label=ア", true, true, M::Native | M::Katakana | M::FullShape},
        {"/Fcitx/im:Anthy:fcitx-anthy:半角カタカナ:menu,label=_ｱ", true, true, M::Native | M::Katakana},
        {"/Fcitx/im:Mozc:fcitx-mozc:Full width alphanumeric:menu,label=Ａ", true, true, M::FullShape},
        {"/Fcitx/im:Anthy:fcitx-anthy:Latin:menu,label=_A", true, false, 0},
        {"/Fcitx/im:Keyboard - English (US):input-keyboard-symbolic::menu,label=en", true, false, 0},
        // Another method's symbol, the engine's own menus and broken texts say nothing.
        {"/Fcitx/im:Pinyin:fcitx-pinyin:Pinyin:menu,label=拼", false, false, 0},
        {"/Fcitx/anthy-input-mode:あ - Hiragana::Hiragana:menu", false, false, 0},
        {"/Fcitx/im:Anthy:fcitx-anthy:Hiragana:menu", false, false, 0},
        {"/Fcitx/im", false, false, 0},
        {"", false, false, 0},
    };
    for (const auto& c : cases) {
        M mode;
        // The property must belong to the current input method and carry a label: the Anthy
        // Hiragana text is known with "label=あ" and refused without it. A plain keyboard layout is
        // known too, as closed.
        EXPECT_EQ(platform::InputMethodStatus::ModeOfPanelProperty(QString::fromUtf8(c.property), mode), c.known)
            << c.property;
        EXPECT_EQ(mode.open, c.open) << c.property;
        EXPECT_EQ(mode.conversion, c.conversion) << c.property;
    }
}

TEST(ImeManager, TheOpenStateAndModeComeFromTheInputMethod)
{
    using M = platform::InputMethodMode;
    CImeManager ime;
    QLineEdit line;
    ime.Initialize(&line);
    // No event is sent to the manager: IsOpen and Get_ConversionMode follow the shared status as
    // soon as it changes.
    platform::InputMethodStatus::Instance().Set_ModeForTesting({true, M::Native | M::FullShape | M::Roman});
    EXPECT_TRUE(ime.IsOpen());
    EXPECT_EQ(ime.Get_ConversionMode(), QStringLiteral("ｾﾞﾝｶｸ ﾋﾗｶﾞﾅ ﾛｰﾏｼﾞﾆｭｳﾘｮｸ"));
    // A default mode is closed. It also puts the shared instance back, which other tests in the
    // process read.
    platform::InputMethodStatus::Instance().Set_ModeForTesting({});
    EXPECT_FALSE(ime.IsOpen());
    EXPECT_EQ(ime.Get_ConversionMode(), QString());
}

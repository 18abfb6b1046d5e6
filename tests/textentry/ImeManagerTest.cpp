#include "textentry/CImeManager.h"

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
    attributes.append({QInputMethodEvent::Cursor, cursor, 1, QVariant()});
    for (int i = 0; i < clauses.size(); ++i) {
        QTextCharFormat format;
        format.setFontUnderline(true);
        if (i == target)
            format.setBackground(Qt::darkBlue);
        attributes.append({QInputMethodEvent::TextFormat, clauses[i].first, clauses[i].second, format});
    }
    return QInputMethodEvent(text, attributes);
}

}  // namespace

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
    ime.Take_Event(composition(QStringLiteral("aかb"), 2, {}, -1));
    EXPECT_EQ(ime.Get_String(CImeManager::CompStr), QStringLiteral("aかb"));
    EXPECT_EQ(ime.Get_Length(CImeManager::CompStr), 4);
    EXPECT_EQ(ime.Get_CurPos(), 3);
    EXPECT_EQ(ime.Get_Char(CImeManager::CompStr, 1), QStringLiteral("か"));
    EXPECT_EQ(ime.Get_MidString(CImeManager::CompStr, 1, 3), QStringLiteral("か"));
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
    EXPECT_TRUE(ime.IsConverted());
    EXPECT_EQ(ime.Get_TargetClause(CImeManager::CompStr), QStringLiteral("晴れ"));
    int clause = 0;
    EXPECT_EQ(ime.Get_TargetClauseInfo(clause), QStringLiteral("晴れ"));
    EXPECT_EQ(clause, 2);

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("今日は晴れ"));
    ime.Take_Event(commit);
    EXPECT_EQ(ime.Get_Length(CImeManager::CompStr), 0);
    EXPECT_EQ(ime.Get_String(CImeManager::ResultStr), QStringLiteral("今日は晴れ"));
    EXPECT_FALSE(ime.IsConverted());
    clause = 5;
    EXPECT_EQ(ime.Get_TargetClauseInfo(clause), QString());
    EXPECT_EQ(clause, 5);
}

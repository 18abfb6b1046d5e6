// README's table of the keys used most promises only what the keys do: a row that names places
// ("in a result list or an open result: ...") names only places where an action of its keys
// runs, and a row that names none is a key that runs in every place. The English action file's
// key rules (field 4) and key names (field 7) decide it.
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kRoot = QStringLiteral(FERLANE_TEST_SOURCE_DIR "/..");

// The places the table speaks of, by the IDs of their menus.
const QMap<QString, QList<int>>& places()
{
    static const QMap<QString, QList<int>> p{
        {QStringLiteral("search sites"), {1}},          {QStringLiteral("the scrapbook"), {3}},
        {QStringLiteral("a result list"), {12}},        {QStringLiteral("an open result"), {13}},
        {QStringLiteral("a web page"), {14}},           {QStringLiteral("a scrap"), {15}},
        {QStringLiteral("a text"), {13, 14, 15}},
    };
    return p;
}

QList<int> everyPlace()
{
    return {1, 3, 12, 13, 14, 15};
}

// Keys the window answers itself, before any action: Esc clicks "back" and stops a load.
const QStringList kWindowKeys{QStringLiteral("Esc")};

// Whether a key rule ("NOT" first for all but the IDs that follow) lets an action run in a menu.
bool allows(const QString& rule, int id)
{
    bool negate = false;
    for (const QString& entry : rule.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (entry == QLatin1String("NOT"))
            negate = true;
        else if (entry == QString::number(id))
            return !negate;
    }
    return negate;
}

QStringList linesOf(const QString& relative)
{
    QFile f(kRoot + QLatin1Char('/') + relative);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
}

// The action file's key rules by the key's name.
QMultiMap<QString, QString> keyRules()
{
    QMultiMap<QString, QString> rules;
    for (const QString& line : linesOf(QStringLiteral("data/lang/en/action.en"))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 9 && !f[6].isEmpty())
            rules.insert(f[6], f[3]);
    }
    return rules;
}

struct TableRow {
    QStringList keys;
    QString says;
};

// The rows of README's key table, parenthetical remarks left out.
QList<TableRow> keyTable(const QStringList& readme)
{
    static const QRegularExpression aside(QStringLiteral("\\s*\\([^)]*\\)"));
    QList<TableRow> rows;
    bool inSection = false;
    for (const QString& line : readme) {
        if (line.startsWith(QStringLiteral("## ")))
            inSection = line == QLatin1String("## Keys used most");
        if (!inSection || !line.startsWith(QLatin1Char('|')) || line.startsWith(QStringLiteral("|---")) ||
            line.startsWith(QStringLiteral("| key |")))
            continue;
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 4)
            continue;
        TableRow row;
        for (QString key : QString(cells[1]).remove(aside).trimmed().split(QStringLiteral(", ")))
            row.keys.append(key == QLatin1String("/") ? QStringLiteral("Slash") : key.trimmed());
        row.says = QString(cells[2]).remove(aside).trimmed();
        rows.append(row);
    }
    return rows;
}

// The places a row names: every "in P, Q or R:" at the start of one of its clauses.
QList<int> namedPlaces(const QString& says, QStringList& unknown)
{
    static const QRegularExpression clause(QStringLiteral("(?:^|; )in ([^:;]+):"));
    static const QRegularExpression joiner(QStringLiteral(", | or "));
    QList<int> ids;
    for (auto m = clause.globalMatch(says); m.hasNext();) {
        for (const QString& place : m.next().captured(1).split(joiner)) {
            if (places().contains(place))
                ids.append(places().value(place));
            else
                unknown.append(place);
        }
    }
    return ids;
}

// The places among the table's where some action of the key runs.
QList<int> placesOfKey(const QMultiMap<QString, QString>& rules, const QString& key)
{
    QList<int> ids;
    for (int id : everyPlace()) {
        const QList<QString> keyed = rules.values(key);
        if (std::any_of(keyed.begin(), keyed.end(), [&](const QString& rule) { return allows(rule, id); }))
            ids.append(id);
    }
    return ids;
}

QString placeNames(const QList<int>& ids)
{
    QStringList names;
    for (auto it = places().begin(); it != places().end(); ++it)
        if (it.value().size() == 1 && ids.contains(it.value().first()))
            names.append(it.key());
    return names.join(QStringLiteral(", "));
}

}  // namespace

TEST(ReadmeKeys, EveryRowPromisesOnlyWhatItsKeysDoWhereItSays)
{
    const QMultiMap<QString, QString> rules = keyRules();
    ASSERT_GT(rules.size(), 100) << "the action file was not found under " << kRoot.toStdString();
    const QList<TableRow> rows = keyTable(linesOf(QStringLiteral("README.md")));
    ASSERT_GE(rows.size(), 15) << "README has no table of the keys used most";
    for (const TableRow& row : rows) {
        QStringList unknown;
        QList<int> named = namedPlaces(row.says, unknown);
        EXPECT_TRUE(unknown.isEmpty()) << "README names places the test does not know: "
                                       << unknown.join(QStringLiteral(", ")).toStdString();
        const bool everywhere = named.isEmpty();
        if (everywhere)
            named = everyPlace();
        for (const QString& key : row.keys) {
            if (kWindowKeys.contains(key))
                continue;
            ASSERT_TRUE(rules.contains(key)) << "README's key " << key.toStdString() << " has no action";
            const QList<int> runs = placesOfKey(rules, key);
            QList<int> promised;
            for (int id : named)
                if (!runs.contains(id))
                    promised.append(id);
            EXPECT_TRUE(promised.isEmpty())
                << key.toStdString() << (everywhere ? " is promised everywhere" : " is promised")
                << " but does nothing in " << placeNames(promised).toStdString() << ": " << row.says.toStdString();
        }
    }
}

// The check itself tells a broken promise: the key table as it stood when it said Ctrl+S kept a
// web page and A read on from anywhere.
TEST(ReadmeKeys, TheCheckCatchesAKeyPromisedWhereItDoesNothing)
{
    const QMultiMap<QString, QString> rules = keyRules();
    const QList<TableRow> rows = keyTable({QStringLiteral("## Keys used most"),
                                           QStringLiteral("| Ctrl+S | keep the result or page in the scrapbook |"),
                                           QStringLiteral("| A | in a result list or a web page: read on |")});
    ASSERT_EQ(rows.size(), 2);
    QStringList unknown;
    EXPECT_TRUE(namedPlaces(rows[0].says, unknown).isEmpty());
    EXPECT_FALSE(placesOfKey(rules, QStringLiteral("Ctrl+S")).contains(14));
    EXPECT_EQ(namedPlaces(rows[1].says, unknown), (QList<int>{12, 14}));
    EXPECT_FALSE(placesOfKey(rules, QStringLiteral("A")).contains(14));
    EXPECT_TRUE(unknown.isEmpty());
}

// What a listener meets across the shipped texts: each menu has a name of its own (its help is
// found by that name), each first-run page has its explanation, and the Japanese texts call one
// thing by one word in captions, menus, help and actions alike.
#include "core/CStringTable.h"
#include "data/names/CaptionEntries.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString kLang = QStringLiteral(FERLANE_TEST_SOURCE_DIR "/../data/lang/");

QStringList lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString& l : out)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return out;
}

QString file(const QString& lang, const QString& name)
{
    return kLang + lang + QLatin1Char('/') + name + QLatin1Char('.') + lang;
}

// Menu names by menu number (the data line's position).
QStringList menuNames(const QString& lang)
{
    QStringList names;
    for (const QString& l : lines(file(lang, QStringLiteral("menu")))) {
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        names.append(l.section(QLatin1Char(','), 1, 1));
    }
    return names;
}

// The caption entries of one language: number -> text.
QMap<int, QString> captionEntries(const QString& lang)
{
    QMap<int, QString> entries;
    QDirIterator it(kLang + lang + QStringLiteral("/caption.") + lang + QStringLiteral(".d"),
                    {QStringLiteral("*.numbered")}, QDir::Files);
    static const QRegularExpression entry(QStringLiteral("^(\\d+)\\t(.*)$"));
    while (it.hasNext()) {
        for (const QString& l : lines(it.next())) {
            const auto m = entry.match(l);
            if (m.hasMatch())
                entries.insert(m.captured(1).toInt(), m.captured(2));
        }
    }
    return entries;
}

// The entry titles of the help topic with this title.
QSet<QString> helpEntries(const QString& lang, const QString& topic)
{
    QSet<QString> titles;
    bool in = false;
    for (const QString& l : lines(file(lang, QStringLiteral("help")))) {
        if (l.startsWith(QStringLiteral("[*]")))
            in = l.mid(3) == topic;
        else if (in && l.startsWith(QStringLiteral("<>")))
            titles.insert(l.mid(2));
    }
    return titles;
}

TEST(ShippedSpokenTexts, EveryMenuHasANameOfItsOwn)
{
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        SCOPED_TRACE(lang.toStdString());
        const QStringList names = menuNames(lang);
        ASSERT_EQ(names.size(), 114);
        QMap<QString, int> first;
        for (int menu = 0; menu < names.size(); ++menu) {
            const auto it = first.constFind(names[menu]);
            EXPECT_TRUE(it == first.constEnd()) << "menus " << (it == first.constEnd() ? -1 : it.value()) << " and "
                                                 << menu << " are both called " << names[menu].toStdString();
            first.insert(names[menu], menu);
        }
    }
}

TEST(ShippedSpokenTexts, EveryFirstRunPageHasItsExplanation)
{
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        SCOPED_TRACE(lang.toStdString());
        const QMap<int, QString> c = captionEntries(lang);
        const QSet<QString> help = helpEntries(lang, QStringLiteral("Dialogbox Help"));
        const QStringList pages = c.value(Caption::WizardPages).split(QLatin1Char(','));
        ASSERT_EQ(pages.size(), 4);
        for (const QString& page : pages)
            EXPECT_TRUE(help.contains(page + c.value(Caption::PageSuffix))) << (page + c.value(Caption::PageSuffix)).toStdString();
    }
}

TEST(ShippedSpokenTexts, EveryDialogCaptionHasItsHelp)
{
    // F1 in a dialog reads the help entry titled with the dialog's caption; a caption reworded
    // without its entry leaves the listener an empty viewer.
    const int dialogCaptions[] = {
        Caption::WizardCaption,      Caption::FindCaption,     Caption::ViewerCaption,
        Caption::ViewerHelpTopic,    Caption::ColourCaption,   Caption::ConfirmCaption,
        Caption::MessageCaption,     Caption::PathCaption,     Caption::NameCaption,
        Caption::FileProgramCaption, Caption::OutsideProgramCaption, Caption::ProxyCaption,
        Caption::UrlCaption,         Caption::BodyFindCaption,
    };
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        SCOPED_TRACE(lang.toStdString());
        const QMap<int, QString> c = captionEntries(lang);
        const QSet<QString> help = helpEntries(lang, QStringLiteral("Dialogbox Help"));
        for (int n : dialogCaptions)
            EXPECT_TRUE(help.contains(c.value(n))) << "entry " << n << ": " << c.value(n).toStdString();
    }
}

TEST(ShippedSpokenTexts, TheListChoosersHaveTheirHelp)
{
    // The list chooser is named after what it chooses (files or folders, without their blanks)
    // followed by the word for a choice; F1 reads the help entry of that name.
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        SCOPED_TRACE(lang.toStdString());
        const QMap<int, QString> c = captionEntries(lang);
        const QSet<QString> help = helpEntries(lang, QStringLiteral("Dialogbox Help"));
        for (int n : {Caption::FileWord, Caption::FolderWord}) {
            const QString caption = c.value(n).trimmed() + c.value(Caption::ChoiceSuffix);
            EXPECT_TRUE(help.contains(caption)) << "entry " << n << ": " << caption.toStdString();
        }
    }
}

TEST(ShippedSpokenTexts, AccessKeysAreWrittenSoTheFocusAnnouncementNamesThem)
{
    // A button's announcement splits "Label(&K)" into the label, the kind and the key; an
    // ampersand anywhere else would be read out as part of the label.
    static const QRegularExpression keyed(QStringLiteral("^[^(&]+\\(&[A-Za-z]\\)$"));
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        SCOPED_TRACE(lang.toStdString());
        const QMap<int, QString> c = captionEntries(lang);
        int keys = 0;
        for (auto it = c.cbegin(); it != c.cend(); ++it) {
            if (!it.value().contains(QLatin1Char('&')))
                continue;
            ++keys;
            EXPECT_TRUE(keyed.match(it.value()).hasMatch()) << "entry " << it.key() << ": " << it.value().toStdString();
        }
        EXPECT_GE(keys, 10);
    }
}

TEST(ShippedSpokenTexts, JapaneseTextsCallOneThingByOneWord)
{
    // The word the texts use, and the forms a listener must not meet beside it.
    struct Term {
        const char* word;
        const char* stray;
    };
    const Term terms[] = {
        {"フォルダー", "フォルダ(?!ー)"},
        {"連続読み上げ", "連続読み(?!上げ)"},
    };
    QStringList files = {file(QStringLiteral("ja"), QStringLiteral("menu")), file(QStringLiteral("ja"), QStringLiteral("help")),
                         file(QStringLiteral("ja"), QStringLiteral("action"))};
    QDirIterator it(kLang + QStringLiteral("ja/caption.ja.d"), {QStringLiteral("*.numbered")}, QDir::Files);
    while (it.hasNext())
        files.append(it.next());
    for (const Term& t : terms) {
        const QRegularExpression stray(QString::fromUtf8(t.stray));
        int uses = 0;
        for (const QString& path : files) {
            const QStringList ls = lines(path);
            for (int n = 0; n < ls.size(); ++n) {
                if (ls[n].startsWith(QLatin1Char('#')))
                    continue;
                for (int at = ls[n].indexOf(QString::fromUtf8(t.word)); at >= 0;
                     at = ls[n].indexOf(QString::fromUtf8(t.word), at + 1))
                    ++uses;
                EXPECT_FALSE(stray.match(ls[n]).hasMatch())
                    << path.toStdString() << ":" << n + 1 << " says it otherwise than " << t.word << ": "
                    << ls[n].toStdString();
            }
        }
        EXPECT_GT(uses, 0) << t.word;
    }
}

}  // namespace

namespace {

// The Error= texts of the search modules shipped for a language (UTF-8 sources).
QStringList moduleErrorTexts(const QString& lang)
{
    QStringList texts;
    const QString folder = lang == QLatin1String("ja") ? kLang + QStringLiteral("../param") : kLang + QStringLiteral("en/param");
    QDirIterator it(folder, {QStringLiteral("*.pr1")}, QDir::Files);
    while (it.hasNext()) {
        for (const QString& l : lines(it.next()))
            if (l.startsWith(QStringLiteral("Error=")))
                texts.append(l.mid(6));
    }
    return texts;
}

// Marks that sound wrong when the joins put them side by side: a pause heard twice, or a
// sentence end followed by a pause.
bool joinsBadly(const QString& text)
{
    static const QRegularExpression bad(QStringLiteral("[,、][ 　]*[,、]|[.。][ 　]*[,、]|[,、][ 　]*[.。]"));
    return text.contains(bad);
}

}  // namespace

// The texts the voice menu joins read as sentences in both languages: the menu name and the
// value it stores (an empty part between them), the single and three-value forms, and a
// message in front of the place ("Cancelled." or a module's Error= text, then the menu name).
// Every menu name is tried, so no name's ending joins badly either, and a message that ends
// without a stop is still heard apart from the place.
TEST(ShippedSpokenTexts, JoinedMessagesNeverDoubleAPauseOrPauseAfterAFullStop)
{
    for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
        const QMap<int, QString> c = captionEntries(lang);
        const QString sep = c.value(Caption::PartSeparator);
        ASSERT_FALSE(sep.trimmed().isEmpty()) << lang.toStdString() << ": the separator is no mark";
        auto join = [&](const QString& a, const QString& b) { return CStringTable::JoinParts(a, b, sep); };
        const QString value = lang == QLatin1String("ja") ? QStringLiteral("常に") : QStringLiteral("Always");
        const QString phrase = c.value(Caption::ValueBefore) + value + c.value(Caption::ValueAfter);
        QStringList messages{c.value(Caption::Cancelled), c.value(Caption::SearchFailed)};
        for (const QString& error : moduleErrorTexts(lang))
            messages.append(error);
        for (const QString& name : menuNames(lang)) {
            if (name.isEmpty())
                continue;
            const QString place = name + c.value(Caption::MenuNameEnd);
            QStringList joined{
                join(place, join(QString(), phrase)),
                join(place, phrase),
                join(place, c.value(Caption::ValueBefore) + join(join(value, value), value) + c.value(Caption::ValueAfter)),
            };
            for (const QString& message : messages) {
                const QString text = join(message, place);
                joined.append(text);
                // Heard as two parts: a stop or the separator stands between them.
                const QString head = message.trimmed();
                EXPECT_TRUE(text.startsWith(head + sep) || QStringLiteral(".。!?！？,、").contains(head.right(1)))
                    << lang.toStdString() << ": " << text.toStdString();
            }
            for (const QString& text : joined)
                EXPECT_FALSE(joinsBadly(text)) << lang.toStdString() << ": " << text.toStdString();
        }
    }
}

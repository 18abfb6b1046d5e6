// `ferlane-testdriver speak`: the stretches an engine speaks, on real lines of the program and
// of real pages, in both interfaces and with both engines; the audio of a mixed line.
#include "tests/speech/PrivateSpeechDispatcher.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The result of one run. Each output line is a language, a tab and the stretch; lines() drops the
// empty piece after the last newline.
struct Spoken {
    int exitCode = -1;
    QString out;
    QStringList lines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

Spoken speak(const QStringList& args)
{
    QProcess process;
    process.start(qEnvironmentVariable("FERLANE_TESTDRIVER"), QStringList{QStringLiteral("speak")} + args);
    process.waitForFinished(60000);
    // A crash becomes -1, which matches neither the 0 nor the 2 that the tests expect.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

QString dataFile(const QString& path)
{
    QFile file(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/../data/") + path);
    // A missing file reads as empty text. The callers build lists from it, and
    // expectAllUnderstood() reports a list that came out too short.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text of caption entry `n` of a language, as its fragment holds it.
QString caption(const QString& lang, int n)
{
    // One arg() fills both places of %1, the folder and the part of the file name.
    const QString folder = QStringLiteral("lang/%1/caption.%1.d/").arg(lang);
    const QDir dir(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/../data/") + folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.numbered")})) {
        for (const QString& line : dataFile(folder + name).split(QLatin1Char('\n'))) {
            // The whole first field is compared, so looking for 26 does not stop at entry 260.
            if (line.section(QLatin1Char('\t'), 0, 0) == QString::number(n))
                return line.section(QLatin1Char('\t'), 1).trimmed();
        }
    }
    // An entry that is not found is an empty string, which programLines() removes when it stands
    // alone.
    return {};
}

// What a listener would hear wrongly in a stretch: a Latin word of two letters or more from the
// Japanese voice (spelled), kana or kanji from any other (a "Chinese letter"), kanji at all
// (the Japanese voice reads only kana), a full stop glued to the next sentence ("dot").
QString misread(const QString& language, const QString& text)
{
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    // The first range runs from small hiragana "a" to the end of the katakana letters. It stops
    // before the middle dot and the long-vowel mark, which therefore do not count as Japanese text
    // by themselves.
    static const QRegularExpression japanese(QStringLiteral("[\\x{3041}-\\x{30FA}\\x{3400}-\\x{9FFF}]"));
    static const QRegularExpression kanji(QStringLiteral("[\\x{3400}-\\x{9FFF}]"));
    // Needs a small letter before the stop and a capital with a small letter after it:
    // "Bookmarks.Folder" is caught, while "example.com" and "3.5" are not.
    static const QRegularExpression glued(QStringLiteral("[a-z][.!?][A-Z][a-z]"));
    if (language == QLatin1String("ja") && latinWord.match(text).hasMatch())
        return QStringLiteral("spelled by the Japanese voice");
    if (language != QLatin1String("ja") && japanese.match(text).hasMatch())
        return QStringLiteral("kana or kanji for a voice of ") + language;
    // Reached with kanji by the Japanese voice only, since for another language the check above
    // has already returned.
    if (kanji.match(text).hasMatch())
        return QStringLiteral("kanji the voice cannot read");
    if (glued.match(text).hasMatch())
        return QStringLiteral("a full stop read as \"dot\"");
    return {};
}

// Speaks one text and checks each stretch on its own, because the same letters may be right for
// one voice and wrong for the other. The ASSERTs leave this helper, not the test, so the remaining
// lines are still tried.
void expectUnderstood(const QString& lang, const QString& text, const QStringList& engineArgs = {})
{
    const Spoken said = speak(QStringList{QStringLiteral("--lang"), lang} + engineArgs + QStringList{text});
    ASSERT_EQ(said.exitCode, 0) << text.toStdString();
    ASSERT_FALSE(said.lines().isEmpty()) << text.toStdString();
    // Each stretch is judged with the language printed before it, not with the language of the
    // interface.
    for (const QString& line : said.lines()) {
        const QString language = line.section(QLatin1Char('\t'), 0, 0);
        const QString run = line.section(QLatin1Char('\t'), 1);
        EXPECT_TRUE(language == QLatin1String("ja") || language == QLatin1String("en")) << line.toStdString();
        const QString fault = misread(language, run);
        EXPECT_TRUE(fault.isEmpty()) << lang.toStdString() << " interface, " << text.toStdString()
                                     << ": " << fault.toStdString() << " in \"" << run.toStdString() << '"';
    }
}

// Real lines of the program: menu items with Latin words, captions, the shipped modules'
// names and descriptions, the default bookmarks' folder, and the greeting.
QStringList programLines()
{
    QStringList lines;
    for (const QString& line : dataFile(QStringLiteral("lang/ja/menu.ja")).split(QLatin1Char('\n'))) {
        for (const QString& item : line.split(QLatin1Char(','))) {
            // Takes items that have two Latin letters in a row and hiragana on either side of
            // them. Items in one script would not show whether the voice is changed.
            static const QRegularExpression mixed(QStringLiteral("[A-Za-z]{2,}.*[ぁ-ん]|[ぁ-ん].*[A-Za-z]{2,}"));
            if (mixed.match(item).hasMatch())
                lines.append(item.trimmed());
        }
    }
    lines.append(caption(QStringLiteral("ja"), 260));
    lines.append(caption(QStringLiteral("ja"), 376));
    lines.append(caption(QStringLiteral("ja"), 9) + QStringLiteral("、Ferlane へようこそ。"));
    // Joined without a space after "menu.", as the program's texts can meet; this gives the check
    // for a glued full stop something to find.
    lines.append(QStringLiteral("Action menu.") + caption(QStringLiteral("en"), 250) + QStringLiteral("3") +
                 caption(QStringLiteral("en"), 251));
    for (const QString& line : dataFile(QStringLiteral("lang/ja/module.ja")).split(QLatin1Char('\n'))) {
        // Takes the second and third comma fields and puts a Japanese comma between them, so that
        // they are spoken as one line.
        if (!line.trimmed().isEmpty())
            lines.append(line.section(QLatin1Char(','), 1, 2).replace(QLatin1Char(','), QStringLiteral("、")));
    }
    lines.append(QStringLiteral("Folder ") +
                 dataFile(QStringLiteral("lang/ja/bookmark.ja")).section(QLatin1Char(','), 5, 5));
    // An entry or field that was not found would be an empty text, for which no stretch is
    // printed, and expectUnderstood() would fail on it.
    lines.removeAll(QString());
    return lines;
}

// Lines of real pages, by the heading they follow in the fixture ("# A Japanese article",
// "# An English page").
QStringList pageLines(const QString& heading)
{
    QFile file(QStringLiteral(FERLANE_TEST_SOURCE_DIR "/speech/fixtures/real-page-lines.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    bool in = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Outside a section the wanted heading opens it. Inside, a line starting with "# A" closes
        // it, which fits both "# A Japanese article" and "# An English page"; other "#" lines are
        // remarks and are skipped without ending the section.
        if (line.startsWith(QLatin1Char('#')))
            in = in ? !line.startsWith(QLatin1String("# A")) : line.startsWith(heading);
        else if (in && !line.isEmpty())
            lines.append(line);
    }
    return lines;
}

void expectAllUnderstood(const QStringList& lines, qsizetype atLeast)
{
    // Without a lower limit an empty list would pass, since the loop would check nothing.
    ASSERT_GE(lines.size(), atLeast) << "the program's data or the page fixture went missing";
    for (const QString& line : lines) {
        for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")})
            expectUnderstood(lang, line);
    }
}

struct Wave {
    int rate = 0;
    std::vector<short> samples;
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
    // Share of 10 ms windows louder than a whisper.
    double voiced() const
    {
        // At 22050 samples a second a window is 220 samples. A Wave that could not be read has
        // rate 0 and so window 0; the loop then does not run and the share is 0.
        const size_t window = static_cast<size_t>(rate / 100);
        size_t loud = 0, windows = 0;
        // A rest shorter than a window at the end is not counted.
        for (size_t at = 0; window > 0 && at + window <= samples.size(); at += window, ++windows) {
            double sum = 0;
            for (size_t i = at; i < at + window; ++i)
                sum += double(samples[i]) * samples[i];
            // Compares the root mean square of the window with 300, where a 16-bit sample reaches
            // 32767.
            if (std::sqrt(sum / window) > 300)
                ++loud;
        }
        return windows ? double(loud) / windows : 0.0;
    }
};

// Reads the plain layout with a 44-byte header: the format chunk directly after "WAVE" and the
// samples directly after it. Any other layout gives an empty Wave, whose length of 0 then fails
// the tests.
Wave readWave(const QString& path)
{
    QFile file(path);
    Wave wave;
    if (!file.open(QIODevice::ReadOnly))
        return wave;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " ||
        bytes.mid(36, 4) != "data")
        return wave;
    // The header is little-endian. The cast to quint8 comes first because a char above 127 may be
    // negative and would fill the higher bytes with ones.
    const auto u32 = [&bytes](int at) {
        return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 |
               quint32(quint8(bytes[at + 2])) << 16 | quint32(quint8(bytes[at + 3])) << 24;
    };
    wave.rate = static_cast<int>(u32(24));
    // Takes the smaller of the size the header states and the bytes really there, so the loop
    // stays inside the file; halving drops an odd last byte.
    const qsizetype count = qMin<qsizetype>(u32(40), bytes.size() - 44) / 2;
    for (qsizetype i = 0; i < count; ++i)
        wave.samples.push_back(short(quint8(bytes[44 + 2 * i]) | quint8(bytes[45 + 2 * i]) << 8));
    return wave;
}

}  // namespace

TEST(SpeakCommand, PrintsEachStretchWithTheLanguageOfItsVoice)
{
    struct Case {
        QString lang, text, out;
    };
    // Digits and kanji go to the Japanese voice as kana by sound, so "12月に" becomes "ジューニガツニ" and
    // the particle "へ" becomes "エ". In English text a glued sentence gets a space after its stop,
    // while the dots in "3.5" and "example.com" stay as they are.
    const Case cases[] = {
        {QStringLiteral("ja"), QStringLiteral("Ferlaneへようこそ"), QStringLiteral("en\tFerlane\nja\tエヨーコソ\n")},
        {QStringLiteral("ja"), QStringLiteral("12月に3件のWikipedia記事"),
         QStringLiteral("ja\tジューニガツニサンケンノ\nen\tWikipedia\nja\tキジ\n")},
        {QStringLiteral("en"), QStringLiteral("Folder 英語のサイト opened"),
         QStringLiteral("en\tFolder\nja\tエイゴノサイト\nen\topened\n")},
        {QStringLiteral("en"), QStringLiteral("Action menu.There are 3 actions here."),
         QStringLiteral("en\tAction menu. There are 3 actions here.\n")},
        {QStringLiteral("en"), QStringLiteral("3.5 example.com ferlane.ini"),
         QStringLiteral("en\t3.5 example.com ferlane.ini\n")},
        // Control characters reach no voice; the output is escaped.
        {QStringLiteral("ja"), QStringLiteral("タブ\tと改行\nと\\"),
         QStringLiteral("ja\tタブ トカイギョー ト\\\\\n")},
    };
    for (const Case& c : cases) {
        const Spoken said = speak({QStringLiteral("--lang"), c.lang, c.text});
        EXPECT_EQ(said.exitCode, 0);
        EXPECT_EQ(said.out, c.out) << c.text.toStdString();
    }
}

TEST(SpeakCommand, RefusesWhatItCannotDo)
{
    // In order: no language, an unknown one, no text, two texts, an unknown engine, and a
    // recording asked of speech-dispatcher.
    const QStringList bad[] = {
        {QStringLiteral("text")},
        {QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("text")},
        {QStringLiteral("--lang"), QStringLiteral("ja")},
        {QStringLiteral("--lang"), QStringLiteral("ja"), QStringLiteral("one"), QStringLiteral("two")},
        {QStringLiteral("--lang"), QStringLiteral("ja"), QStringLiteral("--engine"), QStringLiteral("sapi"), QStringLiteral("x")},
        {QStringLiteral("--lang"), QStringLiteral("ja"), QStringLiteral("--engine"),
         QStringLiteral("speech-dispatcher"), QStringLiteral("--wav"), QStringLiteral("a.wav"), QStringLiteral("x")},
    };
    for (const QStringList& args : bad) {
        const Spoken said = speak(args);
        // Exit code 2 tells a refusal from a crash, and nothing may have been printed by then.
        EXPECT_EQ(said.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(said.out, QString());
    }
}

// Each real line in both interfaces: no Latin word spelled, no "Chinese letter", no "dot".
TEST(SpeakCommand, TheProgramsOwnLinesAreSpokenByVoicesThatCanReadThem)
{
    // This test and the next take one half each, cut by count: of 11 lines the first 5 are spoken
    // here and the other 6 there, so none is left out or spoken twice.
    const QStringList lines = programLines();
    expectAllUnderstood(lines.mid(0, lines.size() / 2), 5);
}

TEST(SpeakCommand, TheShippedModulesAndBookmarksAreSpokenByVoicesThatCanReadThem)
{
    const QStringList lines = programLines();
    expectAllUnderstood(lines.mid(lines.size() / 2), 5);
}

TEST(SpeakCommand, AJapaneseArticleWithLatinNamesIsSpokenByVoicesThatCanReadIt)
{
    expectAllUnderstood(pageLines(QStringLiteral("# A Japanese article")), 5);
}

TEST(SpeakCommand, AnEnglishPageWithJapaneseNamesIsSpokenByVoicesThatCanReadIt)
{
    expectAllUnderstood(pageLines(QStringLiteral("# An English page")), 3);
}

TEST(SpeakCommand, SpeechDispatcherSpeaksTheSameStretches)
{
    TempHome home;
    // Declared after home, so the daemon is gone before the folder with its socket and logs is
    // removed.
    PrivateSpeechDispatcher daemon(home.root() + QStringLiteral("/runtime"));
    // Must come before speak(): the child process inherits SPEECHD_ADDRESS from this one and finds
    // the private daemon by it.
    ASSERT_TRUE(daemon.start()) << daemon.why().toStdString();
    const QStringList engine{QStringLiteral("--engine"), QStringLiteral("speech-dispatcher")};
    const Spoken ja = speak(QStringList{QStringLiteral("--lang"), QStringLiteral("ja")} + engine +
                            QStringList{QStringLiteral("12月にFerlaneで3件")});
    EXPECT_EQ(ja.exitCode, 0);
    EXPECT_EQ(ja.out, QStringLiteral("ja\tジューニガツニ\nen\tFerlane\nja\tデサンケン\n"));
    const Spoken en = speak(QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + engine +
                            QStringList{QStringLiteral("Bookmarks.Folder 英語のサイト")});
    EXPECT_EQ(en.exitCode, 0);
    EXPECT_EQ(en.out, QStringLiteral("en\tBookmarks. Folder\nja\tエイゴノサイト\n"));
}

TEST(SpeakCommand, AMixedLineSoundsLikeItsWordsNotLikeLetters)
{
    TempHome home;
    const auto record = [&home](const QString& lang, const QString& text) {
        // The hash of the text keeps recordings in the same language from overwriting each other.
        const QString path = home.path(QStringLiteral("%1-%2.wav").arg(lang).arg(qHash(text)));
        const Spoken said = speak({QStringLiteral("--lang"), lang, QStringLiteral("--wav"), path, text});
        EXPECT_EQ(said.exitCode, 0) << text.toStdString();
        return readWave(path);
    };
    const Wave mixed = record(QStringLiteral("ja"), QStringLiteral("Wikipediaは百科事典です"));
    const Wave english = record(QStringLiteral("en"), QStringLiteral("Wikipedia"));
    const Wave japanese = record(QStringLiteral("ja"), QStringLiteral("は百科事典です"));
    const Wave spelled = record(QStringLiteral("ja"), QStringLiteral("W I K I P E D I A"));
    // A recording that failed has length 0. Stopping here keeps the comparisons below from working
    // with such lengths.
    ASSERT_GT(english.seconds(), 0.2);
    ASSERT_GT(japanese.seconds(), 0.2);
    EXPECT_GT(mixed.voiced(), 0.3) << "the mixed line is mostly silence";
    // The mixed line is as long as its two parts said apart (one pause at the end less), far
    // shorter than the word spelled letter by letter.
    const double parts = english.seconds() + japanese.seconds();
    // With 0.8 s of English and 1.2 s of Japanese the parts make 2.0 s, and the mixed line must
    // lie between 1.4 and 2.2 s. The lower limit catches a part that was left out.
    EXPECT_GT(mixed.seconds(), 0.7 * parts);
    EXPECT_LT(mixed.seconds(), 1.1 * parts);
    // Checks the yardstick itself: if spelling were not much longer than the word, the next
    // comparison would prove nothing.
    EXPECT_GT(spelled.seconds(), english.seconds() * 2) << "spelling is much longer than the word";
    // If the word took 0.8 s, its spelling 2.4 s and the Japanese part 1.2 s, the limit would be
    // 2.4 s; a mixed line with the word spelled out would need about 3.6 s.
    EXPECT_LT(mixed.seconds(), japanese.seconds() + spelled.seconds() / 2);
}

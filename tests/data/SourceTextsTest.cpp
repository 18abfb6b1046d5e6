// Every text a user meets comes from the caption files of the interface language: no program
// source holds a Japanese text, an English sentence, or a phrase handed straight to the voice,
// a message box or a window. The few files whose Japanese is no message are named here with
// their reason.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Everything is measured from here: the scan starts at this folder, and the skipped prefixes and
// the keys of the allowed map are paths relative to it.
const QString kRoot = QStringLiteral(FERLANE_TEST_SOURCE_DIR "/..");

// Files whose Japanese literals are no message to the user, and why.
const QMap<QString, const char*>& japaneseAllowed()
{
    // A key must match the relative path exactly, with forward slashes, so a file that is moved or
    // renamed loses its exemption until its key follows. The reasons are for the reader: the test
    // only asks whether a file is a key.
    static const QMap<QString, const char*> files{
        {QStringLiteral("speech/KanaNumbers.cpp"), "the Japanese reading of numbers and counters"},
        {QStringLiteral("speech/KanaNumbers.h"), "the Japanese reading of numbers and counters"},
        {QStringLiteral("speech/KanaReading.cpp"), "MeCab's part-of-speech names and kana tables"},
        {QStringLiteral("speech/KanaReading.h"), "MeCab's part-of-speech names and kana tables"},
        {QStringLiteral("speech/ScriptRuns.cpp"), "the script classes of Japanese text"},
        {QStringLiteral("speech/ScriptRuns.h"), "the script classes of Japanese text"},
        {QStringLiteral("speech/CShosaiYomi.cpp"), "the detailed-reading tables"},
        {QStringLiteral("speech/CShosaiYomiReading.cpp"), "the detailed-reading tables"},
        {QStringLiteral("speech/KanjiTable.cpp"), "the generated table of kanji readings"},
        {QStringLiteral("speech/CTtsSapi.cpp"), "the punctuation class a voice pauses at"},
        {QStringLiteral("speech/CSpeech.cpp"), "the separators a spelled text is split at"},
        {QStringLiteral("speech/CVoiceSource_Nvda.cpp"), "NVDA's own window titles, looked for and never shown"},
        {QStringLiteral("core/GlobalDef.cpp"), "a pattern over kana"},
        {QStringLiteral("core/MigemoQuery.cpp"), "a word looked up in the Migemo dictionary"},
        {QStringLiteral("textentry/mSpeakTextBoxText.cpp"), "sentence ends and blanks of Japanese text"},
        {QStringLiteral("textentry/TextBoxTyping.cpp"), "the full-width space"},
        {QStringLiteral("web/PageTextMarkers.cpp"), "fallbacks of caption entries for page building without a caption file"},
        {QStringLiteral("voicemenu/VoiceMenuReadingCmds.cpp"), "a paragraph jump's count, said in the text's own language"},
        {QStringLiteral("voicemenu/VoiceMenuFormReport.cpp"), "the form report's header line, a file format"},
        {QStringLiteral("controls/toolbar/Sundrell.cpp"), "the control's first buttons, which the host replaces"},
        {QStringLiteral("tools/sysreport/SubMain.cpp"), "the support report's fixed section headings"},
        {QStringLiteral("textentry/CImeManager.cpp"), "the input method's own mode names, said as it says them"},
        {QStringLiteral("platform/InputMethodStatus.cpp"), "the mode symbols fcitx5's Japanese methods show, read and never said"},
    };
    return files;
}

// One match in one source line. The text is the raw source between the quotes, so an escape such
// as \n stays two characters. The whole trimmed line travels with it, because the log and phrase
// checks judge the call around the literal and not the text alone.
struct Literal {
    QString file;
    int line;
    QString text;
    QString lineText;
};

// The string literals of the program's sources (tests, benchmarks, fuzzers and the build's own
// data folder aside), without the ones in comments.
QList<Literal> programLiterals()
{
    // Between the quotes stands any run of plain characters or of a backslash with the character
    // after it. An escaped quote therefore does not end the literal: "a\"b" is found as one text
    // and not as two.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    // The prefixes are compared with the start of the relative path, so data/ skips only the top
    // folder and web/data/ would still be read. "build" has no slash on purpose of matching:
    // build/ and build-debug/ are both left out.
    const QStringList skipped{QStringLiteral("tests/"), QStringLiteral("bench/"), QStringLiteral("fuzz/"),
                              QStringLiteral("data/"), QStringLiteral("build")};
    QList<Literal> found;
    QDirIterator it(kRoot, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(kRoot).relativeFilePath(path);
        // A leading dot means a dot folder at the top or a path that climbs out of the root;
        // neither belongs to the program.
        if (rel.startsWith(QLatin1Char('.')) ||
            std::any_of(skipped.begin(), skipped.end(), [&](const QString& s) { return rel.startsWith(s); }))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString& l = lines.at(i);
            // A line that starts with an asterisk is taken for the inside of a block comment.
            if (l.trimmed().startsWith(QStringLiteral("//")) || l.trimmed().startsWith(QLatin1Char('*')))
                continue;
            // Each literal on a line gets an entry of its own, all with the same line text. The
            // line number is counted from 1, as editors show it in a failure message.
            auto m = literal.globalMatch(l);
            while (m.hasNext())
                found.append({rel, i + 1, m.next().captured(1), l.trimmed()});
        }
    }
    return found;
}

bool holdsJapanese(const QString& text)
{
    // The first range runs from the full-width space and Japanese punctuation through hiragana and
    // katakana, the second covers kanji, and the last holds full-width forms and half-width
    // katakana. One character from any of them is enough.
    static const QRegularExpression japanese(QStringLiteral("[\\x{3000}-\\x{30ff}\\x{3400}-\\x{9fff}\\x{ff01}-\\x{ff9f}]"));
    return text.contains(japanese);
}

// Lines that write to debug.log or to a developer's terminal: no user hears them.
bool isLogLine(const QString& line)
{
    // The match may lie anywhere on the line, so one such call exempts every literal beside it. A
    // new logging function has to be added here before its English texts pass.
    static const QRegularExpression log(
        QStringLiteral("Log\\(|initLog|log\\(|fputs|fprintf|qWarning|qDebug|qCritical|qInfo|printLine|printFields|usage"));
    return line.contains(log);
}

// A sentence: a capital, at least three words, a stop.
bool isEnglishSentence(const QString& text)
{
    // The first word and at least two more make the three. "The update is installed." matches with
    // "The", three further words and the stop; "update.result" already fails at its small first
    // letter.
    static const QRegularExpression sentence(QStringLiteral("^\\s*[A-Z][a-z']*( [A-Za-z'\\-,:;]+){2,}[.?!]\\s*$"));
    return text.contains(sentence);
}

// Words handed on a line to the voice, a message box or a window's text.
bool isPhraseForTheUser(const QString& text, const QString& line)
{
    // The word boundary keeps a name that merely ends in one of these words, such as Label_Speak,
    // from counting, since an underscore is a word character. Assigning or adding to m_text counts
    // as a sink like a call does.
    static const QRegularExpression sink(QStringLiteral(
        "\\b(Speak|Say|ShowMessage|Ask|Ask_YesNo|ConfirmYN|Disp_Msg|setText|setPlainText|setToolTip|setWindowTitle|"
        "setTitle|information|critical|warning)\\s*\\(|m_text\\s*\\+?="));
    // Two words of two letters or more with a blank, comma or stop between them. "update.exe" fits
    // this too, which is why the sink on the same line is required as well.
    static const QRegularExpression phrase(QStringLiteral("[A-Za-z]{2,}[ ,.]+[A-Za-z]{2,}"));
    return line.contains(sink) && text.contains(phrase);
}

}  // namespace

TEST(SourceTexts, NoProgramSourceHoldsAJapaneseMessage)
{
    const QList<Literal> literals = programLiterals();
    // With a wrong root the scan finds nothing and the loops of both tests would pass without
    // checking a single text. This count is what makes that case fail.
    ASSERT_GT(literals.size(), 1000) << "the sources were not found under " << kRoot.toStdString();
    for (const Literal& l : literals) {
        // The exemption holds for the whole file, so any further Japanese literal in an allowed
        // file passes too.
        if (holdsJapanese(l.text) && !japaneseAllowed().contains(l.file))
            ADD_FAILURE() << l.file.toStdString() << ":" << l.line << ": " << l.lineText.toStdString();
    }
}

TEST(SourceTexts, NoProgramSourceHoldsAnEnglishMessage)
{
    for (const Literal& l : programLiterals()) {
        // The page markers file is left out by name because its fallbacks repeat caption entries,
        // English ones included as far as these patterns are concerned.
        if (isLogLine(l.lineText) || l.file == QLatin1String("web/PageTextMarkers.cpp"))
            continue;
        // A full sentence is reported wherever it stands; a looser phrase only when its line hands
        // something to the user.
        if (isEnglishSentence(l.text) || isPhraseForTheUser(l.text, l.lineText))
            ADD_FAILURE() << l.file.toStdString() << ":" << l.line << ": " << l.lineText.toStdString();
    }
}

// The checks themselves catch what they are for.
TEST(SourceTexts, TheChecksKnowAMessageWhenTheySeeOne)
{
    // These samples pin both sides of each pattern, so a change that makes one match everything or
    // nothing shows up here and not as a silent pass above.
    EXPECT_TRUE(holdsJapanese(QStringLiteral("インストール完了しました")));
    EXPECT_FALSE(holdsJapanese(QStringLiteral("update.exe")));
    EXPECT_TRUE(isEnglishSentence(QStringLiteral("The update is installed.")));
    EXPECT_FALSE(isEnglishSentence(QStringLiteral("update.result")));
    EXPECT_FALSE(isEnglishSentence(QStringLiteral("mainform:load: regist upate path")));
    // The colon is no separator in the phrase pattern; "Cannot load" is the part that matches, and
    // ShowMessage on the line is the sink.
    EXPECT_TRUE(isPhraseForTheUser(QStringLiteral("Error: Cannot load message text."),
                                   QStringLiteral("Host().ShowMessage(QStringLiteral(\"Error: Cannot load message text.\"));")));
    EXPECT_FALSE(isPhraseForTheUser(QStringLiteral("Label_Speak"), QStringLiteral("setObjectName(\"Label_Speak\")")));
    EXPECT_TRUE(isLogLine(QStringLiteral("GlobalDef::Log(QStringLiteral(\"update: redirected off the update site: \")")));
}

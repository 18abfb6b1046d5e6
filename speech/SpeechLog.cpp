/*
 * Appends one line for a text and, later, one for how it ended, to the file the environment names.
 * Append leaves a text open in g_open; the next logged text, or Ended, closes it through close(),
 * which writes the outcome once. The globals carry no lock, so calls belong on one thread.
 */
#include "speech/SpeechLog.h"

#include <QFile>

namespace {

// The program speaks from one thread, one text at a time.
int g_serial = 0;       // texts logged so far in this run
int g_open = 0;         // the text still being said, 0 when none
bool g_stopped = false; // the open text was stopped before its end

void write(const QString& line)
{
    const QString path = qEnvironmentVariable("FERLANE_SPEECH_LOG");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write((line + QLatin1Char('\n')).toUtf8());
}

void close(const QString& outcome)
{
    if (g_open == 0)
        return;
    write(SpeechLog::FormatOutcome(g_open, outcome));
    g_open = 0;
    g_stopped = false;
}

int logText(int lineType, const QString& text)
{
    // Without a log nothing is counted and 0 comes back, so g_open stays 0 and later stops and
    // ends write nothing.
    if (qEnvironmentVariableIsEmpty("FERLANE_SPEECH_LOG"))
        return 0;
    const int serial = ++g_serial;
    // The older text closes before the new line goes out: with text 1 open, text 2 gives "#1",
    // "cut by #2", then its own line.
    close(QStringLiteral("cut by #") + QString::number(serial));
    write(SpeechLog::Format(lineType, text));
    return serial;
}

}  // namespace

QString SpeechLog::Format(int lineType, const QString& text)
{
    QString shown = text;
    // The pair goes first, or one CRLF would show as two breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    return QString::number(lineType) + QLatin1Char('\t') + shown;
}

QString SpeechLog::FormatOutcome(int serial, const QString& outcome)
{
    return QLatin1Char('#') + QString::number(serial) + QLatin1Char('\t') + outcome;
}

void SpeechLog::Append(int lineType, const QString& text)
{
    g_open = logText(lineType, text);
    g_stopped = false;
}

void SpeechLog::AppendPassedOn(int lineType, const QString& text)
{
    g_open = logText(lineType, text);
    close(QStringLiteral("passed on"));
}

void SpeechLog::Stopping()
{
    // Only marks the text; its outcome waits for Ended ("cut") or the next text ("cut by").
    if (g_open != 0)
        g_stopped = true;
}

void SpeechLog::Ended()
{
    close(g_stopped ? QStringLiteral("cut") : QStringLiteral("finished"));
}

void SpeechLog::ResetForTests()
{
    g_serial = 0;
    g_open = 0;
    g_stopped = false;
}

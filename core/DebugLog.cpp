/*
 * Writes the two debugging logs and measures the time between messages. Initialize sets the path,
 * the lap start and the logging switch, and has to run before Append or AutoTest can write. Append
 * puts the clock time and the lap before each message, while AutoTest writes its message bare and
 * leaves the lap running.
 */
#include "core/DebugLog.h"

#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "core/VbRegExp.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Tries the zero-padded form first, then the unpadded one; if neither fits, the result is invalid
// and Initialize starts the log anew.
QDateTime parseNowString(const QString& text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(text, QStringLiteral("yyyy/M/d H:m:s"));
    return t;
}

}  // namespace

void DebugLog::Initialize(const QString& folder, bool debug, int keepDays)
{
    m_lapStart = platform::monotonicSeconds();
    m_logging = debug;
    // A pattern stopped at its limits counts as no match; debug mode wants to know.
    VbRegExp::setLimitReporter([](const QString& message) { GlobalDef::Log(QStringLiteral("regexp: ") + message); });
    m_path = folder + QStringLiteral("/debug.log");
    // With logging off no file is touched, but the lap start, the regexp reporter and the path are
    // already set.
    if (!m_logging)
        return;
    QString first;
    const bool haveFirst = QFileInfo::exists(m_path) && TextFile::readFirstLine(m_path, first);
    if (QFileInfo::exists(AutoTestFile()))
        QFile::remove(AutoTestFile());
    const QDateTime started = haveFirst ? parseNowString(first) : QDateTime();
    // The age counts from the log's first line, not its last message: with keepDays 7, a log begun
    // on the 1st at 10:00 is kept until the 8th at 10:00.
    if (started.isValid() && started.addDays(keepDays) >= platform::localNow())
        return;
    // When the new start cannot be written, logging goes on only if a file is there to append to.
    if (!TextFile::writeLines(m_path, {GlobalDef::Get_NowString()}))
        m_logging = m_logging && QFileInfo::exists(m_path);
}

// Each call restarts the lap, so a value is the time since the previous Append or Initialize.
QString DebugLog::Get_LapTime()
{
    const double now = platform::monotonicSeconds();
    const double lap = now - m_lapStart;
    m_lapStart = now;
    // Seven significant digits, but never in exponent form ("1.25e-05"): plain decimals.
    QString text = QString::number(lap, 'g', 7);
    if (!text.contains(QLatin1Char('e')))
        return text;
    // A lap of 0.0000125 has exponent -5 and gets 11 decimals, "0.00001250000", trimmed below to
    // "0.0000125".
    const int exponent = lap > 0 ? static_cast<int>(std::floor(std::log10(lap))) : 0;
    text = QString::number(lap, 'f', qBound(0, 6 - exponent, 40));
    // Without a decimal point the zeros are part of the number and must stay, as in 10000000.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

bool DebugLog::Append(const QString& message, bool messageBox)
{
    // With logging off the message box is not shown either.
    if (!m_logging)
        return false;
    const QString line = GlobalDef::Get_NowString() + QLatin1Char(',') + Get_LapTime()
                         + QLatin1Char(',') + message;
    const bool written = TextFile::appendLine(m_path, line);
    if (messageBox)
        GlobalDef::Host().ShowMessage(message);
    return written;
}

bool DebugLog::AutoTest(const QString& message)
{
    if (!m_logging)
        return false;
    return TextFile::appendLine(AutoTestFile(), message);
}

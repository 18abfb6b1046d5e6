/*
 * Detects a screen reader from two independent sources, the accessibility flag and a scan of the
 * process list, and keeps both answers, so that the log line can show a flag that is off beside an
 * Orca that runs.
 */
#include "speech/ScreenReaderPresence.h"

#include "platform/ProcessList.h"

#include <QFileInfo>

namespace {

bool namesOrca(const QString& path)
{
    // The whole file name must match, case included: "/usr/bin/orca" does, "orca.py" does not.
    return QFileInfo(path).fileName() == QLatin1String("orca");
}

}  // namespace

qint64 ScreenReaderPresence::Find_Orca()
{
    platform::ProcessSource& source = platform::processSource();
    const QString display = qEnvironmentVariable("DISPLAY");
    // Without a display of our own there is nothing to compare a process with, so the scan is
    // skipped.
    if (display.isEmpty())
        return 0;
    for (const platform::ProcessInfo& p : source.processes()) {
        // "/usr/bin/python3 /usr/bin/orca --replace": the interpreter, then the script.
        if (!namesOrca(p.programPath)) {
            // value() gives an empty string past the end of the list, so a short command line
            // simply does not match.
            const QStringList args = source.arguments(p.pid);
            if (!namesOrca(args.value(0)) && !namesOrca(args.value(1)))
                continue;
        }
        // Only an Orca on our own display reads our windows.
        if (source.environmentValue(p.pid, QStringLiteral("DISPLAY")) == display)
            return p.pid;
    }
    return 0;
}

ScreenReaderPresence ScreenReaderPresence::Detect(int timeoutMs)
{
    ScreenReaderPresence found;
    found.flag = platform::screenReaderFlag(timeoutMs);
    found.orcaPid = Find_Orca();
    return found;
}

QString ScreenReaderPresence::Describe() const
{
    QString text = QStringLiteral("screen reader: org.a11y.Status.ScreenReaderEnabled ");
    switch (flag) {
    case platform::ScreenReaderFlag::On:
        text += QStringLiteral("true");
        break;
    case platform::ScreenReaderFlag::Off:
        text += QStringLiteral("false");
        break;
    case platform::ScreenReaderFlag::NoAnswer:
        text += QStringLiteral("not answered");
        break;
    }
    text += orcaPid > 0 ? QStringLiteral(", Orca process %1").arg(orcaPid) : QStringLiteral(", no Orca process");
    return text;
}

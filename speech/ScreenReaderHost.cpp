#include "speech/ScreenReaderHost.h"

#include "core/GlobalDef.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

bool DefaultScreenReaderHost::Ask(const QString& text, bool ok_cancel)
{
    GlobalDef::Host().ShowMessage(text);
    // Without a window to ask in, a question whose OK would change another program's state is
    // answered with Cancel.
    return !ok_cancel;
}

void DefaultScreenReaderHost::Wait(int ms)
{
    QCoreApplication::processEvents();
    QThread::msleep(static_cast<unsigned long>(std::max(ms, 0)));
}

void DefaultScreenReaderHost::SendKeys(const QList<Key>& /*keys*/)
{
    // Keys for other programs go through the shell's key sender; without one nothing is sent.
}

void DefaultScreenReaderHost::EndProgram()
{
    QCoreApplication::exit(0);
}

quint32 DefaultScreenReaderHost::Milliseconds()
{
    return static_cast<quint32>(static_cast<qint64>(platform::monotonicSeconds() * 1000.0));
}

double DefaultScreenReaderHost::SecondsSinceMidnight()
{
    const QTime t = platform::localNow().time();
    return t.msecsSinceStartOfDay() / 1000.0;
}

namespace {
std::unique_ptr<ScreenReaderHost> g_host;
}

ScreenReaderHost& screenReaderHost()
{
    if (!g_host)
        g_host = std::make_unique<DefaultScreenReaderHost>();
    return *g_host;
}

void setScreenReaderHost(std::unique_ptr<ScreenReaderHost> host)
{
    g_host = std::move(host);
}

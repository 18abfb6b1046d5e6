#include "ActionTestSupport.h"

#include "core/TextFile.h"
#include "platform/Clock.h"
#include "voicemenu/HeadlessTick.h"

#include <QDir>
#include <QFile>

ActionSession::ActionSession(const QString& lang, bool shippedCaptions) : s(lang, shippedCaptions)
{
    platform::setKeySender(&keys);
    platform::setMonotonicClockForTesting([this] { return now; });
    training.setSingleShot(true);
    training.setInterval(5000);
}

ActionSession::~ActionSession()
{
    platform::setMonotonicClockForTesting({});
    platform::setKeySender(nullptr);
}

void ActionSession::writeActionFile(const QStringList& records)
{
    const QString lang = GlobalDef::g_Lang;
    const QString path = s.home.path(QStringLiteral("lang/") + lang + QStringLiteral("/action.") + lang);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    TextFile::writeLines(path, records);
}

bool ActionSession::start()
{
    const bool ok = s.startWith(host, viewer);
    if (!s.vm)
        return false;  // the menus did not load
    action.InitInstance(s.vm.get(), &timer, &s.menus);
    action.Set_TrainingTimer(&training);
    action.Set_Beeper([this] { ++beeps; });
    action.Set_Trace([this](const QString& call) { calls.append(call); });
    action.Set_Find([](bool) {});
    return ok;
}

void ActionSession::drain()
{
    for (int guard = 0; guard < 100 && timer.isActive(); ++guard)
        action.Execute();
    s.settle();
}

void ActionSession::run(int n)
{
    action.Entry(n, false);
    action.Go();
    drain();
}

QStringList ActionSession::takeCalls()
{
    QStringList out = calls;
    calls.clear();
    return out;
}

QString actionRecord(const QString& name, const QString& keyRule, const QString& menuRule, const QString& lineTypes,
                     const QString& keyText, const QString& noSelection, const QString& description)
{
    return QStringList{name, QString(), QString(), keyRule, menuRule, lineTypes, keyText, noSelection,
                       description.isEmpty() ? name + QStringLiteral(" does it") : description}
        .join(QLatin1Char('\t'));
}

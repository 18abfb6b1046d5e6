/*
 * Drives the action dispatcher by hand in place of the main window. start() brings up the voice
 * menu first and then binds the dispatcher to it; run() requests an action, releases it with Go()
 * and lets drain() play the timer's ticks. Voice-menu commands and find requests land in one list,
 * which takeCalls() hands over and empties. The key sender and the clock are set globally and
 * refer to the session, so the destructor must reset both.
 */
#include "ActionTestSupport.h"

#include "CommandRecorder.h"
#include "core/TextFile.h"
#include "platform/Clock.h"
#include "tests/support/HeadlessTick.h"

#include <QDir>
#include <QFile>

ActionSession::ActionSession(const QString& lang, bool shippedCaptions) : s(lang, shippedCaptions)
{
    // The voice menu writes down which of its commands each action ran.
    s.makeMenu = [this](CMenuData& menus, CSpeech& speech, MenuHost* window, MenuDialogs* shown) {
        return std::make_unique<CommandRecorder>(menus, speech, window, shown, calls);
    };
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
    // The dispatcher is bound whenever a voice menu exists, even if startWith() reported a
    // failure; the caller still gets that result.
    if (!s.vm)
        return false;  // the menus did not load
    action.InitInstance(s.vm.get(), &timer, &s.menus);
    action.Set_TrainingTimer(&training);
    action.Set_Beeper([this] { ++beeps; });
    action.Set_Find([this](bool body) { calls.append(body ? QStringLiteral("Find_(true)") : QStringLiteral("Find_(false)")); });
    return ok;
}

void ActionSession::drain()
{
    // The limit of 100 ticks keeps an action that never stops its timer from hanging the test.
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

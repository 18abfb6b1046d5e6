// ferlane: the program. Without a display it says so and ends with status 1.
#include "platform/AccessibilityBus.h"
#include "platform/FontConfigWarmUp.h"
#include "platform/ProgramFolder.h"
#include "shell/MainForm.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
    if (platformName.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("ferlane: no display (DISPLAY is not set); start it from a desktop session.\n", stderr);
        return 1;
    }
    // The program speaks X11 (hot keys, selection, focus); under Wayland it runs through XWayland.
    if (platformName.isEmpty() && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    platform::preventBusAutolaunch();
    const platform::FontConfigWarmUp fonts;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ferlane"));
    QApplication::setQuitOnLastWindowClosed(false);

    shell::SingleInstance instance(shell::SingleInstance::ServerName(platform::programFolder()));
    if (instance.HandOver())
        return 0;
    // A copy of ours runs on this program folder but never answered: a second program would
    // speak over it and write the same files.
    if (instance.NoAnswer()) {
        std::fputs("ferlane: Ferlane already runs on this program folder but does not answer; this copy ends.\n", stderr);
        return 1;
    }
    instance.Listen();

    shell::MainForm form;
    // A second start asks for what hot key 1 does: the window comes forward to the search sites.
    QObject::connect(&instance, &shell::SingleInstance::bringForwardRequested, &form, [&form] { form.Hotkey(1); });
    if (!form.Start())
        return 1;
    return QApplication::exec();
}

/*
 * Drives a started main window with key presses and reads back what it said from the speech log.
 * start() comes first, since the keys and the waits work on the window it creates. The mark is a
 * count of log lines: reads after it skip that many, so a test sees only what was said since.
 */
#include "ShellTestSupport.h"
#include "ShellViewTestSupport.h"

#include "speech/CSpeech.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>

bool ShellSession::start()
{
    form = std::make_unique<shell::MainForm>(&dialogs);
    if (!form->Start())
        return false;
    // The welcome is said on the window's activation; the main tick's exit and tray steps wait
    // until it has ended.
    if (!waitUntil([this] { return form->isActiveWindow() && form->IsHooked() && !form->Speech()->Speaking(false); }) ||
        !idle())
        return false;
    mark();
    return true;
}

// Reads the whole log afresh on each call; a log that cannot be opened counts as nothing spoken.
QStringList ShellSession::allLines() const
{
    QFile f(home.root() + QStringLiteral("/speech.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Text lines only: the lines saying what became of each text start with "#".
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1Char('#')); });
    return lines;
}

QStringList ShellSession::spoken() const
{
    return allLines().mid(m_mark);
}

void ShellSession::mark()
{
    m_mark = static_cast<int>(allLines().size());
}

bool ShellSession::waitFor(const QString& text)
{
    return waitUntil([&] {
        const QStringList lines = spoken();
        return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.contains(text); });
    });
}

void ShellSession::key(int qtKey, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QTest::keyClick(target, static_cast<Qt::Key>(qtKey), modifiers);
}

bool ShellSession::idle()
{
    shell::ShellViewsProbe p(*form);
    return waitUntil([&] { return p.idle(); });
}

bool ShellSession::quiet()
{
    // Idle is checked before and after the ticks, because a tick can itself start an action.
    if (!idle())
        return false;
    int ticks = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&shell::ShellViewsProbe(*form).mainTick(), &QTimer::timeout, [&ticks] { ++ticks; });
    const bool ticked = waitUntil([&] { return ticks >= 2; });
    // The lambda refers to the local `ticks`, so it must be disconnected before this returns.
    QObject::disconnect(counting);
    return ticked && idle();
}

int ShellSession::count(const QString& text) const
{
    int n = 0;
    for (const QString& line : spoken()) {
        // Drops the type and compares the whole rest: "0\tReady" counts for "Ready" but not for
        // "Read".
        if (line.section(QLatin1Char('\t'), 1) == text)
            ++n;
    }
    return n;
}

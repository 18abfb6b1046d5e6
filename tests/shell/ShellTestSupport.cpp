#include "ShellTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTest>

bool ShellSession::start()
{
    form = std::make_unique<shell::MainForm>(&dialogs);
    if (!form->Start())
        return false;
    if (!QTest::qWaitForWindowActive(form.get(), 5000))
        return false;
    settle();
    mark();
    return true;
}

QStringList ShellSession::allLines() const
{
    QFile f(home.root() + QStringLiteral("/speech.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        for (const QString& line : spoken()) {
            if (line.contains(text))
                return true;
        }
        QTest::qWait(10);
    }
    return false;
}

void ShellSession::key(int qtKey, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QTest::keyClick(target, static_cast<Qt::Key>(qtKey), modifiers);
}

void ShellSession::settle(int ms)
{
    QTest::qWait(ms);
}

int ShellSession::count(const QString& text) const
{
    int n = 0;
    for (const QString& line : spoken()) {
        if (line.section(QLatin1Char('\t'), 1) == text)
            ++n;
    }
    return n;
}

/*
 * Sets up the global objects a dialog relies on and plays a test's script inside the dialog's own
 * modal loop. Show_Modal blocks, so the script is queued on a timer beforehand and runs once the
 * focus has arrived. Keys go to whatever widget has the focus at that moment, and speech gathers
 * in a recorder that spoken() empties.
 */
#include "DialogFixture.h"

#include "core/GlobalDef.h"
#include "tests/support/WaitUntil.h"
#include "textentry/mSpeakTextBox.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

DialogTest::DialogTest()
{
    // The caption files have to be in place before the table loads them.
    home.writeFixtureCaption(QStringLiteral("ja"));
    home.writeFixtureCaption(QStringLiteral("en"));
    settings.InitInstance();
    table.InitInstance();
    GlobalDef::g_Lang = QStringLiteral("ja");
    GlobalDef::g_Settings = &settings;
    GlobalDef::g_StringTable = &table;
    GlobalDef::g_Speech = &speech;
    Dialogs::Set_Services(&services);
    platform::setSoundPlayer(&sounds);
    mSpeakTextBox::Init_SpeakTextBox();
}

DialogTest::~DialogTest()
{
    // The text entry is shut down first, while the globals still point at live members.
    mSpeakTextBox::Exit_SpeakTextBox();
    platform::setSoundPlayer(nullptr);
    Dialogs::Set_Services(nullptr);
    GlobalDef::g_Speech = nullptr;
    GlobalDef::g_Settings = nullptr;
    GlobalDef::g_StringTable = nullptr;
}

namespace {

bool waitForFocusIn(QWidget* dialog)
{
    return waitUntil([dialog] {
        QWidget* f = QApplication::focusWidget();
        return dialog->isActiveWindow() && f && (f == dialog || dialog->isAncestorOf(f));
    });
}

QWidget* target()
{
    // With no focused widget the keys go to the modal window; the result is null when there is
    // neither, and callers then send nothing.
    QWidget* f = QApplication::focusWidget();
    return f ? f : QApplication::activeModalWidget();
}

}  // namespace

void DialogTest::runModal(DialogFrame& dialog, const std::function<void()>& script)
{
    bool leftOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(waitForFocusIn(&dialog)) << "the dialog never got the focus " << dialog.isActiveWindow() << " "
                                             << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "none")
                                             << dialog.isVisible();
        script();
        // Without this Unload, Show_Modal would not return and the test would hang instead of
        // failing.
        if (dialog.isVisible()) {
            leftOpen = true;
            dialog.Unload();
        }
    });
    dialog.Show_Modal();
    EXPECT_FALSE(leftOpen) << "the dialog stayed open";
}

void DialogTest::onNextModal(const std::function<void(DialogFrame&)>& script)
{
    QWidget* current = QApplication::activeModalWidget();
    // Captured by value, because this function returns before the timer fires.
    QTimer::singleShot(0, [current, script] {
        DialogFrame* next = nullptr;
        const bool opened = waitUntil([&] {
            next = qobject_cast<DialogFrame*>(QApplication::activeModalWidget());
            return next && next != current && waitForFocusIn(next);
        });
        ASSERT_TRUE(opened && next) << "no dialog opened";
        script(*next);
        if (next->isVisible())
            next->Unload();
    });
}

void DialogTest::down(int k, Qt::KeyboardModifiers mods)
{
    // A key that closed the dialog at its press has no one to release it to.
    if (QWidget* w = target())
        QTest::keyPress(w, static_cast<Qt::Key>(k), mods);
}

void DialogTest::up(int k, Qt::KeyboardModifiers mods)
{
    if (QWidget* w = target())
        QTest::keyRelease(w, static_cast<Qt::Key>(k), mods);
}

void DialogTest::key(int k, Qt::KeyboardModifiers mods)
{
    // Each half looks up its target anew, so when a press moves the focus, the release goes to the
    // newly focused widget.
    down(k, mods);
    up(k, mods);
}

void DialogTest::type(const QString& text)
{
    for (QChar c : text)
        if (QWidget* w = target())
            QTest::keyClick(w, c.toLatin1());
}

QStringList DialogTest::spoken()
{
    QStringList out;
    // A record is the line type, a tab and the text: "0\tRed" comes out as "Red". Records of other
    // types are dropped by the clear below.
    for (const QString& s : speech.spoken)
        if (s.startsWith(QLatin1String("0\t")))
            out.append(s.mid(2));
    speech.spoken.clear();
    return out;
}

#include "shell/ShellServices.h"

#include "shell/MainForm.h"
#include "platform/KeySender.h"
#include "platform/ProgramFolder.h"
#include "platform/Sound.h"
#include "speech/CShosaiYomi.h"
#include "speech/CSpeech.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace shell {

bool ShosaiYomiReading::InitInstance()
{
    return m_shosai.InitInstance(m_lang_ja, m_folder);
}

QString ShosaiYomiReading::Get_ShosaiYomi(const QString& text, bool phonetic, bool normal, bool vc_enable,
                                          bool max_shosai)
{
    return m_shosai.Get_ShosaiYomi(text, phonetic, normal, vc_enable, max_shosai);
}

QString ShosaiYomiReading::Get_NamerakaYomi(const QString& str, const QString& kuten_read, const QString& kakko_read,
                                            const QString& kigou_read)
{
    return m_shosai.Get_NamerakaYomi(str, kuten_read, kakko_read, kigou_read);
}

QString ShosaiYomiReading::Get_NextClause(const QString& str, int pos, bool is_back, int& next_pos)
{
    return m_shosai.Get_NextClause(str, pos, is_back, next_pos);
}

QString ShosaiYomiReading::Get_AsciiYomi(int code, bool phonetic, bool vc)
{
    return m_shosai.Get_AsciiYomi(code, phonetic, vc);
}

bool ShellScreenReaderHost::Ask(const QString& text, bool ok_cancel)
{
    const auto buttons = ok_cancel ? (QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok;
    return QMessageBox::information(nullptr, QStringLiteral("Ferlane"), text, buttons) == QMessageBox::Ok;
}

void ShellScreenReaderHost::Wait(int ms)
{
    QCoreApplication::processEvents();
    QThread::msleep(static_cast<unsigned long>(std::max(ms, 0)));
}

void ShellScreenReaderHost::SendKeys(const QList<Key>& keys)
{
    for (const Key& key : keys) {
        if (key.virtualKey == 0) {
            QThread::msleep(100);
            continue;
        }
        SendKeyEvent(key.virtualKey, key.down);
    }
}

bool SendKeyEvent(int vk, bool down)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    const unsigned long sym = vk > 0 ? platform::keysymOfVirtualKey(static_cast<quint32>(vk)) : 0;
    if (!display || !sym)
        return false;
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (!code)
        return false;
    const bool sent = XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime) != 0;
    XFlush(display);
    return sent;
}

void Emit_Command2(int vk, bool ctrl, bool shift, bool alt, bool win)
{
    if (ctrl)
        SendKeyEvent(17, true);
    if (shift)
        SendKeyEvent(16, true);
    if (alt)
        SendKeyEvent(18, true);
    if (win)
        SendKeyEvent(91, true);
    SendKeyEvent(vk, true);
    SendKeyEvent(vk, false);
    if (win)
        SendKeyEvent(91, false);
    if (alt)
        SendKeyEvent(18, false);
    if (shift)
        SendKeyEvent(16, false);
    if (ctrl)
        SendKeyEvent(17, false);
}

}  // namespace shell

#include "shell/ShellServices.h"

#include "shell/MainForm.h"
#include "platform/KeySender.h"
#include "platform/ProgramFolder.h"
#include "platform/Sound.h"
#include "speech/CShosaiYomi.h"
#include "speech/CSpeech.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>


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
    m_defaults.Wait(ms);
}

void ShellScreenReaderHost::EndProgram()
{
    m_defaults.EndProgram();
}

quint32 ShellScreenReaderHost::Milliseconds()
{
    return m_defaults.Milliseconds();
}

double ShellScreenReaderHost::SecondsSinceMidnight()
{
    return m_defaults.SecondsSinceMidnight();
}

void ShellScreenReaderHost::SendKeys(const QList<Key>& keys)
{
    for (const Key& key : keys) {
        if (key.virtualKey == 0) {
            QThread::msleep(100);
            continue;
        }
        platform::sendThroughXTest(static_cast<quint32>(key.virtualKey), key.down);
    }
}

}  // namespace shell

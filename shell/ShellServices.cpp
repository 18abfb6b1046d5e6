/*
 * Supplies the detailed readings and the screen reader's host. InitInstance normally loads the
 * tables in a background task, and the reading methods go through Tables(), which waits for that
 * task, so the first reading may pay for the load. The host asks through the main form, sends keys
 * through XTest and leaves timing and program end to its defaults.
 */
#include "shell/ShellServices.h"

#include "shell/MainForm.h"
#include "core/GlobalDef.h"
#include "platform/KeySender.h"
#include "platform/ProgramFolder.h"
#include "platform/Sound.h"
#include "speech/CShosaiYomi.h"
#include "speech/CSpeech.h"

#include <QCoreApplication>
#include <QThread>


namespace shell {

ShosaiYomiReading::ShosaiYomiReading(bool lang_ja, QString folder) : m_lang_ja(lang_ja), m_folder(std::move(folder)) {}

ShosaiYomiReading::~ShosaiYomiReading()
{
    // The task writes to this object, so it must end before the members go. wait() is used because
    // get() would rethrow a load error inside the destructor.
    if (m_loading.valid())
        m_loading.wait();
}

bool ShosaiYomiReading::InitInstance()
{
    // A load still running is finished first, since two tasks would both write m_shosai.
    if (m_loading.valid())
        m_loading.get();
    const auto load = [this] {
        auto tables = std::make_unique<CShosaiYomi>();
        tables->InitInstance(m_lang_ja, m_folder);
        m_shosai = std::move(tables);
    };
    if (GlobalDef::g_DebugMode)
        load();
    else
        m_loading = std::async(std::launch::async, load);
    // True says that the load was started, not that it has finished.
    return true;
}

CShosaiYomi& ShosaiYomiReading::Tables()
{
    // get() leaves the future invalid, so later calls skip the wait.
    if (m_loading.valid())
        m_loading.get();
    if (!m_shosai)
        m_shosai = std::make_unique<CShosaiYomi>();  // read before its tables were asked for
    return *m_shosai;
}

QString ShosaiYomiReading::Get_ShosaiYomi(const QString& text, bool phonetic, bool normal, bool vc_enable,
                                          bool max_shosai)
{
    return Tables().Get_ShosaiYomi(text, phonetic, normal, vc_enable, max_shosai);
}

QString ShosaiYomiReading::Get_NamerakaYomi(const QString& str, const QString& kuten_read, const QString& kakko_read,
                                            const QString& kigou_read)
{
    return Tables().Get_NamerakaYomi(str, kuten_read, kakko_read, kigou_read);
}

QString ShosaiYomiReading::Get_NextClause(const QString& str, int pos, bool is_back, int& next_pos)
{
    return Tables().Get_NextClause(str, pos, is_back, next_pos);
}

QString ShosaiYomiReading::Get_AsciiYomi(int code, bool phonetic, bool vc)
{
    return Tables().Get_AsciiYomi(code, phonetic, vc);
}

bool ShellScreenReaderHost::Ask(const QString& text, bool ok_cancel)
{
    // Only a question with a cancel choice can answer false; a plain message counts as accepted.
    if (ok_cancel)
        return m_form.Confirm(text);
    m_form.ShowMessage(text);
    return true;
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
        // Key 0 is a pause: the list down, 0, up holds a key for about 100 ms. The calling thread
        // sleeps meanwhile.
        if (key.virtualKey == 0) {
            QThread::msleep(100);
            continue;
        }
        platform::sendThroughXTest(static_cast<quint32>(key.virtualKey), key.down);
    }
}

}  // namespace shell

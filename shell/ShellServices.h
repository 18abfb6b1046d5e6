#pragma once

#include "search/SearchServices.h"
#include "search/ui/InputDialogServices.h"
#include "speech/ScreenReaderHost.h"
#include "textentry/TextEntryReading.h"

#include <QString>

#include <future>
#include <memory>

class CShosaiYomi;

namespace shell {

class MainForm;

// The program's one detailed reading as the speaking text entry and the speech output ask for
// it. Its tables (7,511 characters) are read on a thread of their own while the window starts,
// outside debug mode, whose log keeps the start's order; the first reading waits for them.
class ShosaiYomiReading final : public TextEntryReading {
public:
    ShosaiYomiReading(bool lang_ja, QString folder);
    ~ShosaiYomiReading() override;
    bool InitInstance() override;
    QString Get_ShosaiYomi(const QString& text, bool phonetic, bool normal, bool vc_enable, bool max_shosai) override;
    QString Get_NamerakaYomi(const QString& str, const QString& kuten_read, const QString& kakko_read,
                             const QString& kigou_read) override;
    QString Get_NextClause(const QString& str, int pos, bool is_back, int& next_pos) override;
    QString Get_AsciiYomi(int code, bool phonetic, bool vc) override;

private:
    CShosaiYomi& Tables();

    std::unique_ptr<CShosaiYomi> m_shosai;
    bool m_lang_ja;
    QString m_folder;
    std::future<void> m_loading;
};

// What the screen-reader coordination asks of the windows: questions and messages in the
// program's own spoken dialogs, waits that let the window run, keys sent through XTest.
class ShellScreenReaderHost final : public ScreenReaderHost {
public:
    explicit ShellScreenReaderHost(MainForm& form) : m_form(form) {}
    // A question gets the yes/no dialog (yes for OK), a message the message box.
    bool Ask(const QString& text, bool ok_cancel) override;
    void Wait(int ms) override;
    void SendKeys(const QList<Key>& keys) override;
    void EndProgram() override;
    quint32 Milliseconds() override;
    double SecondsSinceMidnight() override;

private:
    MainForm& m_form;
    // Waits, clocks and the end are the same with a window as without.
    DefaultScreenReaderHost m_defaults;
};

}  // namespace shell

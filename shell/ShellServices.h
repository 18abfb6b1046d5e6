#pragma once

#include "search/SearchServices.h"
#include "search/ui/InputDialogServices.h"
#include "speech/ScreenReaderHost.h"
#include "textentry/TextEntryReading.h"

#include <QString>

class CShosaiYomi;

namespace shell {

class MainForm;

// The program's one detailed reading as the speaking text entry asks for it.
class ShosaiYomiReading final : public TextEntryReading {
public:
    ShosaiYomiReading(CShosaiYomi& shosai, bool lang_ja, QString folder)
        : m_shosai(shosai), m_lang_ja(lang_ja), m_folder(std::move(folder)) {}
    bool InitInstance() override;
    QString Get_ShosaiYomi(const QString& text, bool phonetic, bool normal, bool vc_enable, bool max_shosai) override;
    QString Get_NamerakaYomi(const QString& str, const QString& kuten_read, const QString& kakko_read,
                             const QString& kigou_read) override;
    QString Get_NextClause(const QString& str, int pos, bool is_back, int& next_pos) override;
    QString Get_AsciiYomi(int code, bool phonetic, bool vc) override;

private:
    CShosaiYomi& m_shosai;
    bool m_lang_ja;
    QString m_folder;
};

// What the screen-reader coordination asks of the windows: questions in a message box, waits
// that let the window run, keys sent through XTest.
class ShellScreenReaderHost final : public ScreenReaderHost {
public:
    bool Ask(const QString& text, bool ok_cancel) override;
    void Wait(int ms) override;
    void SendKeys(const QList<Key>& keys) override;
    void EndProgram() override;
    quint32 Milliseconds() override;
    double SecondsSinceMidnight() override;

private:
    // Waits, clocks and the end are the same with a window as without.
    DefaultScreenReaderHost m_defaults;
};

}  // namespace shell

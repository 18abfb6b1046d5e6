#pragma once

#include "core/CMutex.h"
#include "core/HostServices.h"
#include "core/VbRegExp.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>
#include <optional>

class CTtsSapi;
class DetailedReading;
class PcTalkerSource;
class QTimer;
class ReadConv;
class SpeechWindow;
class VoiceMenuReading;
class VoiceSourceAdapter;
class VoiceSourceHost;

// The program's one speaking service: every text goes through Speak with its line type, which
// chooses tone, voice and text rules and hands the text to the speech engines (CTtsSapi) or
// to the running screen reader's adapter. It also keeps the speaking flag, the block mode,
// the queue of pitch-marked parts and the speech indicator of the main window.
class CSpeech : public QObject, public SpeechOutput {
    Q_OBJECT
public:
    explicit CSpeech(QObject* parent = nullptr);
    ~CSpeech() override;

    // Neighbours, set by their owners before InitInstance; each may stay null.
    void Set_Window(SpeechWindow* window) { m_window = window; }
    void Set_VoiceMenu(VoiceMenuReading* menu) { m_menu = menu; }
    void Set_ReadConv(ReadConv* readconv) { m_readconv = readconv; }
    void Set_DetailedReading(DetailedReading* reading) { m_detailed = reading; }
    // The adapter of a screen reader (source 4, 5, 7, 8, 9 or 10); null removes it.
    void Set_Adapter(int vsource, VoiceSourceAdapter* adapter);

    // `timer` is the main window's speaking poll; null gives the object its own.
    bool InitInstance(QTimer* timer, bool lang_ja);
    void ExitInstance();
    int Get_Num(bool second_lang, bool check_init);
    QString Get_Name(int index, bool second_lang);
    bool IsSapi5();
    void Select_(int index, bool second_lang);
    void Speak_VC();
    void Speak(const QString& text, bool block_mode, int line_type, bool vc_enable = false,
               bool purge = false, bool focus_move = false) override;
    void SpeakStop(bool sync, int vsource) override;
    bool Speaking(bool real_state) override;
    void Set_Volume(int level, bool second_lang);
    void Set_Speed(int level, bool second_lang);
    void Set_Pitch(int level, bool second_lang);
    void Set_BlockMode(bool block) { m_block_mode = block; }
    void Set_NoSpeak(bool no_speak) { m_no_speak = no_speak; }
    void Set_NoUse2ndLang(bool no_use) { m_no_use_2ndlang = no_use; }
    int TTS_ID() const { return m_lang_ja ? m_ttsid : 0; }
    bool IsEnable_2ndLang() const { return m_enable_2ndlang; }
    void AudioStart();
    void AudioEnd();

    // Choosing the voice source from setting SpeechOutput and what runs, and keeping the screen
    // readers and the program from talking over each other as the focus moves
    // (CSpeechVoiceSource.cpp).
    void Set_VoiceSourceHost(VoiceSourceHost* host) { m_vs_host = host; }
    void Change_VoiceSource();
    bool IsActive(int vouce_source_id);
    int Get_VoiceSourceID() const { return m_vsource; }
    bool IsEditReadSR() const { return m_vsource != 1 && m_vsource != 3; }
    bool IsAllSpeakSR() const;
    int Get_ListMaxLength() const { return m_vsource == 5 ? 63 : 255; }
    void Do_OnAltTab();
    void Do_OnAltRelease(int& active_state);
    void Do_Active(const QString& dialog_name);
    void Do_NonActive(bool same_thread_non_active, const QString& window_name, bool prog_end);
    void Do_HookTextBox();
    void Do_UnhookTextBox();
    void Do_FormActivate();
    void Do_GotFocus();
    void Do_LostFocus();
    void Do_EnableKtosInputAuto(bool enable);
    void Do_InitialSetting();
    void Do_ReadTimer();
    void Block_SRVoice();
    // Whether Block_SRVoice has a reader to silence: the program speaks itself and PC-Talker
    // or FocusTalk runs beside it.
    bool IsSRVoiceBlockNeeded();
    QString Get_SR_Name();
    bool IsActive_JAWS();
    QString Get_Version_JAWS();
    // KTOS hand-over state, for tests: 1 while the mutex is held after an activation.
    int KtcState() const { return m_ktc_state; }

    bool IsBlockMode() const { return m_block_mode; }
    CTtsSapi* Sapi() const { return m_sapi; }

    // The language filters handed to the engine wrapper.
    static const QString kJapaneseIds;
    static const QString kEnglishIds;

    // How long a text spoken before any engine was ready waits for one.
    static constexpr int kHoldLimitMs = 3000;

private:
    // A text that came while the engines were still coming up.
    struct HeldText {
        QString text;
        QString logged;
        int line_type = 0;
        int tone = 0;
        bool second = false;
    };

    void Init_Tts();
    // Creates the adapter of every screen reader that has none yet and initialises it.
    void Init_Readers();
    PcTalkerSource* PcTalker() const;
    // A reader's adapter when that reader runs; null otherwise.
    VoiceSourceAdapter* Running(int vsource);
    // The reader is speaking; false when its library fails.
    static bool ReaderSpeaking(VoiceSourceAdapter* adapter);
    void Start_KtcHandOver();
    void End_KtcHandOver();
    // The SAPI path of Speak from the reading conversion on.
    void Speak_Sapi(const QString& text, const QString& logged, int line_type, int tone, bool second);
    // SAPI is the chosen source but no engine has come up yet.
    bool Awaits_Engine() const;
    void On_VoicesChanged();
    // Hands the held text to the engines once there is a voice, or lets it go when none can
    // come any more.
    void Say_Held();
    void Drop_Held();
    int Get_IndexByName(const QString& text, bool second_lang);
    void Load_TtsSetting();
    void Poll_Tick();
    void Set_Indicator(bool speaking);
    VoiceSourceAdapter* Adapter(int vsource) const;
    // A screen reader's source id (4, 5, 7, 8, 9, 10).
    static bool IsReaderSource(int vsource);

    CTtsSapi* m_sapi = nullptr;
    QTimer* m_timer = nullptr;
    bool m_own_timer = false;
    std::map<int, VoiceSourceAdapter*> m_adapters;
    SpeechWindow* m_window = nullptr;
    VoiceMenuReading* m_menu = nullptr;
    ReadConv* m_readconv = nullptr;
    DetailedReading* m_detailed = nullptr;

    int m_vsource = 1;
    bool m_lang_ja = false;
    bool m_tts_ready = false;
    bool m_enable_2ndlang = false;
    bool m_no_use_2ndlang = false;
    bool m_block_mode = false;
    bool m_no_speak = false;
    int m_ttsid = 0;
    bool m_focus_move = false;
    QStringList m_vc_parts;  // element k (1-based) at index k - 1; the last part is element 1
    int m_vc_count = 0;
    bool m_vc_enable = false;
    bool m_speaking = false;
    bool m_in_vc = false;
    VbRegExp m_sep_regexp;

    // Voice-source choice and screen-reader coordination.
    VoiceSourceHost* m_vs_host = nullptr;
    std::vector<std::unique_ptr<VoiceSourceAdapter>> m_own_readers;
    int m_ktc_state = 0;
    int m_ktc_ticks = 0;
    CMutex m_ktc_mutex;
    std::optional<HeldText> m_held;
    QTimer m_hold_timer;
};

// VoiceMenu: start-up, the first activation and the end.
#include "voicemenu/VoiceMenu.h"

#include "collections/CFavoriteList2.h"
#include "collections/CScrapBook.h"
#include "collections/CSiteBookmark.h"
#include "core/GlobalDef.h"
#include "core/VbRegExp.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "platform/ProcessList.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "search/CSearchSites.h"
#include "search/WebAdapters.h"
#include "speech/CSpeech.h"
#include "speech/OrcaAppSetting.h"
#include "speech/ScreenReaderPresence.h"
#include "update/ProgramUpdate.h"
#include "voicemenu/HelpMenu.h"
#include "voicemenu/MenuDialogs.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CCharRef.h"
#include "web/CHtmlTag2.h"
#include "web/CHttp.h"
#include "web/CMessageData.h"
#include "web/CSimpleBrowser.h"

#include <QDir>
#include <QTimer>

using namespace vmenu;

namespace {

const QString kUserAgent = QStringLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; rv:11.0) like Gecko");
const QString kApp = QStringLiteral("ferlane");
const QString kUpdate = QStringLiteral("Update");
const QString kConfig = QStringLiteral("Config");
// The answer to the offer to silence Orca in our windows: "yes" or "no".
const QString kOrcaOffer = QStringLiteral("OrcaSpeechOffer");

void initLog(const QString& what)
{
    GlobalDef::Log(QStringLiteral("vmenu:init: ") + what);
}

// Module files left directly in the program folder are installed at start.
bool moduleFilesWaiting()
{
    const QDir folder(platform::programFolder());
    return !folder.entryList({QStringLiteral("fl_*.pr1")}, QDir::Files).isEmpty();
}

// The open page document as the speech output asks about it.
class DocumentView final : public ReadingDocument {
public:
    explicit DocumentView(CMessageData& doc) : m_doc(doc) {}
    void Get_OrgMessagePos(int& start, int& length, int idx) override { m_doc.Get_OrgMessagePos(start, length, idx); }
    bool IsShosaiDisp() const override { return m_doc.IsShosaiDisp(); }

private:
    CMessageData& m_doc;
};

}  // namespace

void VoiceMenu::Setup_Http()
{
    const QString proxy = Setting(Option::ProxyUse) == QLatin1String("1") ? Setting(Option::ProxyServer) : QString();
    m_http->InitInstance(kUserAgent, proxy, 10000, 60000, 20000);
}

bool VoiceMenu::Initialize()
{
    m_bookmark = std::make_unique<CSiteBookmark>();
    m_scrlist = std::make_unique<CScrapBook>();
    m_favorites = std::make_unique<CFavoriteList2>();
    m_mdata = std::make_unique<CMessageData>();
    m_ssite = std::make_unique<CSearchSites>();
    m_regexp = std::make_unique<VbRegExp>();
    m_http = std::make_unique<CHttp>();
    m_browser = std::make_unique<CSimpleBrowser>();
    m_tag = std::make_unique<CHtmlTag2>();
    m_chref = std::make_unique<CCharRef>();
    m_httpAdapter = std::make_unique<CHttpSearchAdapter>(*m_http);
    m_tagAdapter = std::make_unique<CHtmlTag2SearchAdapter>(*m_tag);
    m_chrefAdapter = std::make_unique<CCharRefSearchAdapter>(*m_chref);
    m_readingDoc = std::make_unique<DocumentView>(*m_mdata);

    m_cursor = 0;
    m_menu = -1;
    m_depth = 0;
    m_readable = false;
    m_reading = false;
    m_regexp->setGlobal(true);
    m_regexp->setIgnoreCase(true);

    m_bookmark->InitInstance();
    initLog(QStringLiteral("init bookmark."));
    m_scrlist->InitInstance();
    initLog(QStringLiteral("init scrlist."));
    m_favorites->InitInstance(false, false);
    initLog(QStringLiteral("init bblist."));
    m_history = {HistoryRecord()};

    // Help that cannot be read ends the start here; a missing help file only leaves it empty.
    if (!HelpMenu::Global().Initialize()) {
        initLog(QStringLiteral("no help error."));
        initLog(HelpMenu::Global().Get_Error());
        return false;
    }

    m_speech.Set_VoiceMenu(this);
    m_speech.InitInstance(m_host->SpeakTimer(), GlobalDef::g_Lang.compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0);
    initLog(QStringLiteral("vsource_id=") + QString::number(m_speech.Get_VoiceSourceID()));

    Setup_Http();
    m_browser->InitInstance(m_http.get(), m_mdata.get());
    m_ssite->Set_Services(m_tagAdapter.get(), m_chrefAdapter.get(), m_searchHost, m_searchDialog);
    m_ssite->InitInstance(m_httpAdapter.get(), moduleFilesWaiting());

    m_ready = true;
    Change_Menu(Menu::Top);
    initLog(QStringLiteral("disp menu."));
    return true;
}

bool VoiceMenu::Is_FirstRun()
{
    // The first-run wizard's end stores the update site's address.
    return platform::settingsStore().getSetting(kApp, kUpdate, QStringLiteral("URL")).isEmpty();
}

bool VoiceMenu::Is_WizardDue() const
{
    return !m_initialDone && m_dialogs && Is_FirstRun();
}

void VoiceMenu::InitialSetting()
{
    if (m_initialDone)
        return;
    m_initialDone = true;
    platform::SettingsStore& store = platform::settingsStore();
    const bool firstRun = Is_FirstRun();
    if (firstRun && m_dialogs) {
        m_host->Open_Dlg();
        m_dialogs->InitialWizard();
        m_host->Close_Dlg();
    }
    store.saveSetting(kApp, kUpdate, QStringLiteral("URL"), S(Caption::UpdateSiteBase) + QStringLiteral("fl/updurl.txt"));
    store.saveSetting(kApp, kUpdate, QStringLiteral("Version"), S(Caption::UpdateSiteBase) + QStringLiteral("fl/version.txt"));
    GlobalDef::Log(QStringLiteral("mainform:load: regist upate path"));
    if (firstRun) {
        m_host->Switch_Color();
        m_host->Form_Resize();
    }
    const QString orcaAnswer = Offer_OrcaQuiet();

    QString welcome = (orcaAnswer.isEmpty() ? QString() : orcaAnswer + QLatin1Char(' ')) +
                      S(Caption::ProgramName) + QLatin1Char(' ');
    if (Setting(Option::StartWithComputer) == QLatin1String("1"))
        welcome += Text(BuiltIn::ResidentNotice);
    welcome += Text(BuiltIn::Welcome);
    // An update the updater refused or could not install: the user hears why.
    const QString failedUpdate = ProgramUpdate::Take_FailedUpdateText();
    if (!failedUpdate.isEmpty())
        welcome += QLatin1Char(' ') + failedUpdate;
    Speak(welcome, false, 0, true);
    // Whether the update site offers more modules than at the last look is asked only once
    // the welcome is on its way, so a slow site never keeps the program mute; any key stops
    // the look, and a failed look is quiet.
    if (Setting(Option::AnnounceNewModules) == QLatin1String("1")) {
        m_later = std::make_unique<QObject>();
        QTimer::singleShot(0, m_later.get(), [this] { Check_NewModules(); });
    }
}

void VoiceMenu::Check_NewModules()
{
    if (!m_ssite || m_menuFixed)
        return;
    m_startupCheck = true;
    m_menuFixed = true;
    const bool added = m_ssite->IsModuleAdd();
    m_menuFixed = false;
    m_startupCheck = false;
    if (added)
        m_voice->Speak(S(Caption::NewModulesOnSite), false, 0, false, false, true);  // after the welcome, not over it
}

void VoiceMenu::Look_ForScreenReader()
{
    if (m_screenReaderLook.valid())
        return;
    // The process list is made here, not raced for by the thread and the speech output.
    platform::processSource();
    m_screenReaderLook = std::async(std::launch::async, [] { return ScreenReaderPresence::Detect(); });
}

QString VoiceMenu::Offer_OrcaQuiet()
{
    // The look started at the start is taken once; a later offer looks again.
    const ScreenReaderPresence found =
        m_screenReaderLook.valid() ? m_screenReaderLook.get() : ScreenReaderPresence::Detect();
    initLog(found.Describe());
    if (!found.Running() || !m_dialogs)
        return QString();
    const OrcaAppSetting orca;
    const OrcaAppSetting::State state = orca.Read();
    static const char* const kStates[] = {"absent", "speech on", "speech off", "damaged"};
    initLog(QStringLiteral("orca app setting ") + orca.Path() + QStringLiteral(": ") +
            QLatin1String(kStates[state]));
    platform::SettingsStore& store = platform::settingsStore();
    // Offered once: the answer, yes or no, is kept and the offer never comes again.
    if (state == OrcaAppSetting::SpeechOff || state == OrcaAppSetting::Damaged ||
        !store.getSetting(kApp, kConfig, kOrcaOffer).isEmpty())
        return QString();
    if (!Ask_YesNo(S(Caption::OrcaRunning))) {
        store.saveSetting(kApp, kConfig, kOrcaOffer, QStringLiteral("no"));
        return S(Caption::OrcaLeftAlone);
    }
    QString error;
    if (!orca.Write_SpeechOff(&error)) {
        // Not kept: the next start offers it again.
        initLog(QStringLiteral("orca app setting not written: ") + error);
        return S(Caption::OrcaNotWritten);
    }
    store.saveSetting(kApp, kConfig, kOrcaOffer, QStringLiteral("yes"));
    return S(Caption::OrcaSilenced);
}

void VoiceMenu::ExitInstance()
{
    if (!m_bookmark)
        return;
    m_speech.Set_VoiceMenu(nullptr);
    m_ready = false;
    m_bookmark.reset();
    m_scrlist.reset();
    m_favorites.reset();
    m_browser.reset();  // holds the document and the client
    m_readingDoc.reset();
    m_mdata.reset();
    m_ssite.reset();
    m_regexp.reset();
    m_httpAdapter.reset();
    m_tagAdapter.reset();
    m_chrefAdapter.reset();
    m_http.reset();
    m_tag.reset();
    m_chref.reset();
}

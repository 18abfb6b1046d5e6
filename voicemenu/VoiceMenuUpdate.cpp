#include "voicemenu/VoiceMenu.h"

#include "core/GlobalDef.h"
#include "update/ProgramUpdate.h"
#include "update/ProgramUpdateHost.h"
#include "voicemenu/MenuDialogs.h"
#include "voicemenu/MenuHost.h"
#include "web/CHttp.h"

#include <QCoreApplication>

// The update command's view of the voice menu: its text and voice, the yes/no dialog between
// the main window's dialog brackets, the shared HTTP client and the update exit.
class VoiceMenu::UpdateHost final : public ProgramUpdateHost {
public:
    explicit UpdateHost(VoiceMenu& vm) : m_vm(vm) {}

    void Speak(const QString& text) override
    {
        m_vm.Speak(text, false, 0, true);
        m_spoken = text;
    }
    void Set_Text(const QString& text) override { m_vm.m_text = text; }
    bool ConfirmYN(const QString& text) override
    {
        GlobalDef::g_ConfirmResult = false;
        if (!m_vm.m_dialogs)
            return false;
        m_vm.m_host->Open_Dlg();
        m_vm.m_dialogs->ConfirmYN(text);
        m_vm.m_host->Close_Dlg();
        return GlobalDef::g_ConfirmResult;
    }
    void Pump_Messages() override { QCoreApplication::processEvents(); }
    CHttp& Http() override
    {
        if (!m_vm.m_http) {
            m_vm.m_http = std::make_unique<CHttp>();
            m_vm.Setup_Http();
        }
        return *m_vm.m_http;
    }
    void Update_Exit() override
    {
        m_vm.m_host->Set_UpdateEnd();
        m_vm.JumpExit(false);
        m_spoken = m_vm.m_text;
    }

    // The last text the update spoke itself.
    const QString& Spoken() const { return m_spoken; }

private:
    VoiceMenu& m_vm;
    QString m_spoken;
};

bool VoiceMenu::Exist_NewVersion()
{
    UpdateHost host(*this);
    QString local;
    QString site;
    return ProgramUpdate(host).Exist_NewVersion(local, site);
}

void VoiceMenu::Do_Zelmark()
{
    UpdateHost host(*this);
    ProgramUpdate(host).Do_Zelmark();
    // A text the update has already spoken (declined, failed, the update exit) is not said a
    // second time by the Enter that ran the command.
    if (!host.Spoken().isEmpty() && host.Spoken() == m_text)
        m_text.clear();
}

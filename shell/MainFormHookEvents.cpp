// What the main window does with the Alt+Tab and pull-down-menu hook events, and the letter
// search of the key dispatcher (Space held with a letter).
#include "shell/MainForm.h"

#include "search/CSearchSites.h"
#include "speech/CShosaiYomi.h"
#include "speech/CSpeech.h"
#include "voicemenu/VoiceMenu.h"

namespace shell {

void MainForm::mAltTabEvent_OnAltTabEvent(bool&)
{
    m_speech->Do_OnAltTab();
}

void MainForm::mAltTabEvent_OnAltReleaseEvent(bool&)
{
    m_speech->Do_OnAltRelease(m_active_state);
}

void MainForm::mPulldownMenuEvent_OnPulldownMenuEvent(QString& text, bool& disable, bool&)
{
    if (text.isEmpty())
        return;
    m_vmenu->Stop_AllRead(true);
    QString spoken = text;
    spoken.replace(QLatin1Char('+'), QStringLiteral("Plus"));
    spoken.replace(QStringLiteral("(&"), QStringLiteral("("));
    m_speech->Speak(spoken, false, disable ? 5 : 0, false, true, true);
}

int MainForm::Find_ItemByInitial(int key)
{
    if (m_vmenu->InReadMenu(-1) || !m_shosai)
        return 0;
    QChar wanted;
    if (key >= VkA && key <= VkZ)
        wanted = QChar('a' + (key - VkA));
    else if (DigitOfKey(key) >= 0)
        wanted = QChar('0' + DigitOfKey(key));
    else
        return 0;
    const int count = m_vmenu->Get_ItemNum();
    if (count <= 0)
        return 0;
    int start = m_vmenu->Get_Index() + 1;
    if (start > count)
        start = 1;
    auto matches = [this, wanted](int idx) {
        QString text = m_vmenu->Get_MenuNo() == 12 ? m_vmenu->Sites().Get_Title(idx) : m_vmenu->Get_Item(idx);
        return m_shosai->Get_CharAlphaNumeric(text).contains(wanted);
    };
    for (int i = start; i <= count; ++i) {
        if (matches(i))
            return i;
    }
    for (int i = 1; i <= start && i <= count; ++i) {
        if (matches(i))
            return i;
    }
    return 0;
}

}  // namespace shell

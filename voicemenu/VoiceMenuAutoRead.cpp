// VoiceMenu: reading an open text aloud line after line, one line per main tick.
#include "voicemenu/VoiceMenu.h"

#include "core/GlobalDef.h"
#include "core/VbRegExp.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "speech/CSpeech.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CMessageData.h"

using namespace vmenu;

namespace {

// Automatic reading is off by setting AutoReading, without speech, or (at "0") with a braille
// display.
bool autoReadOff(CSpeech& speech)
{
    const QString mode = Setting(Option::AutoReading);
    return mode == QLatin1String("1") || speech.Get_VoiceSourceID() == 1 ||
           (mode == QLatin1String("0") && speech.IsActive(101));
}

}  // namespace

bool VoiceMenu::Tick_ReadOn()
{
    // The order matters: Read_Message() takes a line from the text, so it may run only once speech
    // is silent and nothing holds reading back.
    return !m_speech.Speaking(false) && !GlobalDef::g_HoldAutoRead && Read_Message();
}

bool VoiceMenu::Read_Message()
{
    if (!m_mdata)
        return false;
    if (autoReadOff(m_speech)) {
        // m_readOnce lets a single call through although automatic reading is off, and is used up
        // by it. Without it, continuous reading is ended as well.
        if (!m_readOnce) {
            if (IsAllRead())
                Stop_AllRead(true);
            return false;
        }
        m_readOnce = false;
    }
    if (m_mdata->Have_Message() && m_readable) {
        int type = GlobalDef::g_LineType;
        GlobalDef::g_LineText = m_mdata->Get_Message(1, type, false, Setting(Option::LinkLayout) == QLatin1String("1"), false);
        GlobalDef::g_LineType = type;
        if (type == 1 || type == 101) {
            const QString rule = IsAllRead() ? Setting(Option::ContinuousLinkAddresses) : Setting(Option::LinkAddresses);
            if (rule == QLatin1String("1") || rule == QLatin1String("2")) {
                // Setting "1" keeps only the scheme, so an https address is spoken as "https"; "2"
                // drops the matched address altogether.
                m_regexp->setPattern(QStringLiteral("([a-z]+):///?.+"));
                GlobalDef::g_LineText = m_regexp->Replace(
                    GlobalDef::g_LineText, rule == QLatin1String("1") ? QStringLiteral("$1") : QString());
            }
        }
        Speak(GlobalDef::g_LineText, false, GlobalDef::g_LineType, true);
        m_cursor = m_mdata->Get_MessageCurrentNum();
        // Show_Document() runs only with the first line of a text; m_reading marks that this line
        // has been spoken.
        if (m_reading)
            return true;
        m_reading = true;
        Show_Document();
        return true;
    }
    // The text has run out while m_readable is still set. Clearing m_readable below makes sure the
    // end is announced once.
    if (!m_mdata->Have_Message() && m_readable) {
        if (m_reading) {
            const bool all = IsAllRead();
            // Ordinary and continuous reading each have their own setting for this. A text that
            // gave no line at all is announced whatever they say.
            const bool announce = (Setting(Option::EndOfTextAnnouncement) == QLatin1String("1") && !all) || (Setting(Option::ContinuousEndOfText) == QLatin1String("1") && all);
            m_text = announce ? S(Caption::EndOfText) : QString();
        } else {
            m_text = S(Caption::EndOfText);
        }
        Speak(m_text, false, 0, true);
        m_readable = false;
    }
    // Tick_AllRead() waits for this flag to drop before it opens the next entry.
    m_reading = false;
    return false;
}

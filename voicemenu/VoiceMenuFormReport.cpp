// VoiceMenu: the HTML form report, handing texts to the outside editor, and the choice of the
// outside programs for web and mail addresses.
#include "voicemenu/VoiceMenu.h"

#include "collections/CScrapBook.h"
#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "core/GlobalDefFiles.h"
#include "core/TextFile.h"
#include "data/names/CaptionEntries.h"
#include "data/names/MenuNumbers.h"
#include "data/names/OptionIndex.h"
#include "platform/AtomicFile.h"
#include "platform/ExternalProgram.h"
#include "platform/ProgramFolder.h"
#include "search/CHtmlFormAnalizer.h"
#include "search/CSearchSites.h"
#include "search/WebAdapters.h"
#include "voicemenu/MenuDialogs.h"
#include "voicemenu/MenuHost.h"
#include "voicemenu/VoiceMenuShared.h"
#include "web/CHtmlTag2.h"
#include "web/CHttp.h"
#include "web/CMessageData.h"

#include <QFileInfo>

using namespace vmenu;

namespace {

const QString kReportName = QStringLiteral("htmlform.txt");
constexpr int kUrlHistory = 4;
constexpr int kMaxNameLength = 80;

// Empty fields keep their comma, so that each value stays at its fixed place in the line.
QString joined(std::initializer_list<QString> fields)
{
    QStringList list;
    for (const QString& f : fields)
        list.append(f);
    return list.join(QLatin1Char(','));
}

// The report lines of one form: its line, then its controls grouped by kind.
void reportForm(const CHtmlFormAnalizer& forms, int i, QStringList& lines)
{
    const QString number = QString::number(i);
    const QString method = forms.Get_FormMethod(i);
    lines.append(QString());
    // Form 2 named "f" with method "get", action "/go" and no charset becomes
    // "Form(2)=f,get,/go,".
    lines.append(QStringLiteral("Form(") + number + QStringLiteral(")=") +
                 joined({forms.Get_FormName(i), method, forms.Get_FormAction(i), forms.Get_FormCharset(i)}));
    // Writes one line per control of the kind. Forms and controls both count from 1, and a kind
    // the form lacks adds no line.
    auto plain = [&](int kind, const QString& key) {
        for (int k = 1; k <= forms.Get_FormCtrlNum(kind, i); ++k)
            lines.append(key + joined({forms.Get_FormCtrlName(kind, i, k), forms.Get_FormCtrlValue(kind, i, k)}));
    };
    // Puts all options of a control on one line, each after a semicolon as label and value: a list
    // "city" gives "Select=city;Paris,1;Rome,2".
    auto choices = [&](int kind, const QString& key) {
        for (int k = 1; k <= forms.Get_FormCtrlNum(kind, i); ++k) {
            QString line = key + forms.Get_FormCtrlName(kind, i, k);
            for (int o = 1; o <= forms.Get_FormCtrlOptionNum(kind, i, k); ++o)
                line += QLatin1Char(';') + joined({forms.Get_FormCtrlOptionLabel(kind, i, k, o),
                                                   forms.Get_FormCtrlOptionValue(kind, i, k, o)});
            lines.append(line);
        }
    };
    plain(HtmlText, QStringLiteral("Text="));
    plain(HtmlTextArea, QStringLiteral("TextArea="));
    choices(HtmlSelect, QStringLiteral("Select="));
    choices(HtmlRadio, QStringLiteral("Radio="));
    plain(HtmlCheckbox, QStringLiteral("Check="));
    // Submit lines repeat the form's number and method ahead of the name and value, for example
    // "Submit=2,get,send,OK", so each can be matched to its form without looking back.
    for (int k = 1; k <= forms.Get_FormCtrlNum(HtmlSubmit, i); ++k)
        lines.append(QStringLiteral("Submit=") + joined({number, method, forms.Get_FormCtrlName(HtmlSubmit, i, k),
                                                         forms.Get_FormCtrlValue(HtmlSubmit, i, k)}));
    plain(HtmlHidden, QStringLiteral("Hidden="));
    plain(HtmlPassword, QStringLiteral("Password="));
    plain(HtmlFile, QStringLiteral("File="));
}

}  // namespace

// An empty program in the command means that the platform's default handler opens the first
// argument. False comes back both when no command can be made and when the start fails; only the
// failed start is logged here.
bool VoiceMenu::Start_Viewer(const QString& file, const QString& folder)
{
    GlobalDef::ExternalCommand command;
    if (!GlobalDef::Get_ViewerCommand(file, command))
        return false;
    Play_StartSound();
    const bool started = command.program.isEmpty()
                             ? platform::openWithDefaultHandler(command.arguments.value(0), folder)
                             : platform::startProgram(command.program, command.arguments, folder);
    if (!started)
        GlobalDef::Log(QStringLiteral("vmenu:edit: could not open ") + file);
    return started;
}

void VoiceMenu::Edit_HtmlFormInfo()
{
    // A load is already running, here or in Entry_Dispatch, and a second one must not start inside
    // it.
    if (m_menuFixed)
        return;
    m_readable = false;
    // Emptied first so that an earlier answer cannot be taken for a new one. With no dialogs
    // present it stays empty, which counts as cancelled.
    GlobalDef::g_LineEditResult.clear();
    if (m_dialogs) {
        m_host->Open_Dlg();
        m_dialogs->LineEdit(S(Caption::UrlCaption), S(Caption::UrlComment), kUrlHistory, QString());
        m_host->Close_Dlg();
    }
    const QString url = GlobalDef::g_LineEditResult;
    if (url.isEmpty() || url == GlobalDef::kEscapeCancel) {
        m_text = S(Caption::Cancelled);
        Speak(m_text);
        GlobalDef::g_LineEditResult.clear();
        return;
    }
    // forms is given a pointer to the adapter, which in turn refers to tag. Declared in this
    // order, both outlive forms.
    CHtmlTag2 tag;
    CHtmlTag2SearchAdapter tagAdapter(tag);
    CHtmlFormAnalizer forms;
    forms.InitInstance(&tagAdapter, m_chrefAdapter.get());
    QString location;
    QString nkf;
    m_menuFixed = true;
    const QString html = m_http->Get_(url, url, location, nkf, false);
    m_menuFixed = false;
    forms.Initialize(html);

    // The URL line shows the address handed back by the download, not the one typed in.
    QStringList lines{QStringLiteral("# htmlﾌｫｰﾑ解析結果"), QStringLiteral("URL=") + location};
    for (int i = 1; i <= forms.Get_FormNum(); ++i)
        reportForm(forms, i, lines);
    const QString folder = platform::programFolder();
    const QString report = folder + QLatin1Char('/') + kReportName;
    QString error;
    // The viewer starts only after the report is written; a failed write is logged and nothing
    // opens. The report has one fixed name, so each run replaces the last.
    if (!TextFile::writeLines(report, lines, &error))
        GlobalDef::Log(QStringLiteral("vmenu:edit_htmlforminfo: ") + error);
    else
        Start_Viewer(report, folder + QLatin1Char('/'));
    GlobalDef::g_LineEditResult.clear();
}

// Turns the first line of a page into a file name. Cleaning and cutting come before the check, so
// a name they leave empty is caught too: ".." becomes "_.txt", and a line of 100 plain characters
// keeps 80 and ends up 84 long with the extension.
QString VoiceMenu::Edit_FileName(const QString& first_line)
{
    // The name comes from the page: one component, whatever the page wrote.
    QString name = first_line;
    GlobalDef::Make_SafeFileName(name);
    name = name.left(kMaxNameLength);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("_");
    return name + QStringLiteral(".txt");
}

// Opens the module file in the site list, or a copy of the text in the result, scrapbook and
// reading menus. Other menus return without speaking.
void VoiceMenu::Edit()
{
    if (!IsReadingMenu(m_menu) && m_cursor == 0)
        return;
    const QString program = platform::programFolder();
    if (m_menu == Menu::SearchSites) {
        Start_Viewer(m_ssite->Get_ModulePath(m_siteIdx), program + QStringLiteral("/param/"));
    } else if (m_menu == Menu::SearchResults || m_menu == Menu::Scrapbook || IsReadingMenu(m_menu)) {
        QString text;
        int caret = 0;
        // Nothing is written or opened when the page has no text.
        if (Get_PageText(text, caret) > 0) {
            int first = 1;
            const QString name = Edit_FileName(m_mdata->Get_OrgMessage(first));
            QString folder = program + QStringLiteral("/temporary");
            // The folder must exist before the file is written into it. Pages with the same first
            // line share one file name, so the later copy replaces the earlier.
            GlobalDef::Make_Folders(folder);
            const QString file = folder + QLatin1Char('/') + name;
            QString error;
            if (!platform::writeFileAtomically(file, Cp932::encode(text + QStringLiteral("\r\n")), &error,
                                               platform::LinkHandling::Replace))
                GlobalDef::Log(QStringLiteral("vmenu:edit: ") + error);
            if (QFileInfo::exists(file))
                Start_Viewer(file, program + QLatin1Char('/'));
        }
    } else {
        return;
    }
    Speak(m_text);
}

// which counts from 1 over neighbouring options: 1 is WebProgram itself, 2 the option after it.
// The outcome is only left in m_text, so speaking it is up to the caller.
void VoiceMenu::Select_ExternalProgram(int which)
{
    // Preset to cancel, so that a missing dialog leaves the stored program unchanged.
    GlobalDef::g_FileSelectResult = GlobalDef::kCancel;
    if (m_dialogs) {
        m_host->Open_Dlg();
        m_dialogs->FileSelect(S(Caption::OutsideProgramCaption), S(Caption::OutsideProgramComment), S(Caption::OutsideProgramReference), 0, Setting(Option::WebProgram - 1 + which));
        m_host->Close_Dlg();
    }
    if (GlobalDef::g_FileSelectResult.compare(GlobalDef::kCancel, Qt::CaseInsensitive) != 0) {
        m_text = Set_Setting(Option::WebProgram - 1 + which, GlobalDef::g_FileSelectResult) ? S(Caption::SettingStored) : S(Caption::SettingNotSaved);
    } else {
        m_text = S(Caption::Cancelled);
    }
}

// Input histories: what the user confirmed in a kind of text box, newest first, ten at most.
#include "textentry/mSpeakTextBox.h"

#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"
#include "platform/ProgramFolder.h"
#include "textentry/SpeakTextBoxState.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kHistoryMax = 10;

QString historyFolder()
{
    return platform::joinPath(platform::programFolder(), QStringLiteral("hist"));
}

// A caller's history name as one file name: the rule the search engine names its fields'
// histories by, so its names come through unchanged; path separators, reserved characters
// and control characters cannot survive it.
QString safeHistoryName(const QString& name)
{
    QString safe = name;
    GlobalDef::Make_SafeFileName(safe);
    safe.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return safe;
}

QStringList record(const QString& text)
{
    return {QString(), text};
}

}  // namespace

namespace mSpeakTextBox {

using namespace detail;

bool IsHistoryEnabled(int kind)
{
    switch (kind) {
    case FindHistory:
        return settingOn(Option::FindHistory);
    case GoogleHistory:
        return settingOn(Option::WebSearchHistory);
    case FileSelectHistory:
        return settingOn(Option::PathHistory);
    case UrlInputHistory:
        return settingOn(Option::UrlHistory);
    case NamedHistory:
        return true;
    default:
        return false;
    }
}

QString History_FilePath(int kind, const QString& name)
{
    QString file;
    switch (kind) {
    case FindHistory:
        file = QStringLiteral("find.hst");
        break;
    case GoogleHistory:
        file = QStringLiteral("google.hst");
        break;
    case FileSelectHistory:
        file = QStringLiteral("filesel.hst");
        break;
    case UrlInputHistory:
        file = QStringLiteral("urlinp.hst");
        break;
    case NamedHistory:
        file = safeHistoryName(name) + QStringLiteral(".hst");
        break;
    default:
        return QString();
    }
    const QString folder = historyFolder();
    const QString path = QDir(folder).filePath(file);
    // The file must be a direct child of hist/, whatever the name held.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return QString();
    return path;
}

void Add_History(const QString& text, int kind, const QString& name)
{
    if (text.isEmpty() || kind <= 0 || !IsHistoryEnabled(kind))
        return;
    const QString path = History_FilePath(kind, name);
    if (path.isEmpty())
        return;
    BookmarkList list;
    list.InitInstance(path, 1, QStringLiteral(","), true);
    const int idx = list.Exist(record(text));
    if (idx > 0) {
        list.Move(idx, 1);
    } else {
        list.Add(record(text), false, true);
        list.Move(list.Get_Num(), 1);
    }
    if (list.Get_Num() > kHistoryMax)
        list.Remove(list.Get_Num());
}

void Clear_History()
{
    State& st = state();
    if (st.historyKind <= 0 || st.history.Path().isEmpty())
        return;
    const int count = st.history.Get_Num();
    for (int i = 0; i < count; ++i)
        st.history.Remove(1);
    st.historyIndex = 0;
}

}  // namespace mSpeakTextBox

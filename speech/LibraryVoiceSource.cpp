/*
 * Small lookups shared by the reader adapters: text as CP932 bytes, and whether a reader's window
 * or program is there. The program lookups each take a fresh process list.
 */
#include "speech/LibraryVoiceSource.h"

#include "core/Cp932.h"
#include "core/TList.h"
#include "core/verinfo.h"
#include "platform/TopLevelWindows.h"

QByteArray LibraryVoiceSource::Ansi(const QString& text)
{
    QByteArray bytes = Cp932::encode(text);
    // The explicit NUL counts in the array's size, so an empty text gives one byte.
    bytes.append('\0');
    return bytes;
}

bool LibraryVoiceSource::WindowClassExists(const QString& windowClass)
{
    return platform::topLevelWindows().classExists(windowClass);
}

bool LibraryVoiceSource::ProgramRuns(const QString& program)
{
    TList list;
    return list.InitInstance() && list.Find_Process(program) > 0;
}

QString LibraryVoiceSource::RunningProgramVersion(const QString& program, const QString& prefix)
{
    TList list;
    if (!list.InitInstance())
        return {};
    const int index = list.Find_Process(program);
    // Positions start at 1; anything lower means not found.
    if (index < 1)
        return {};
    verinfo info;
    if (!info.InitInstance(list.Get_ProcPath(index)))
        return {};
    return prefix + info.Get_Info(verinfo::FileVersion).remove(QLatin1Char(' '));
}

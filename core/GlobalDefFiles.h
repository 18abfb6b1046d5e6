#pragma once

#include <QString>
#include <QStringList>

class DialUpService;
class DialUpListener;

// The global module's folder and file procedures, outside programs and dial-up.
//
// Paths: callers may write "\" or "/" between the parts of a path (stored paths use "\");
// every path handed to the system and every path these procedures return uses "/".
namespace GlobalDef {

// "\" becomes "/".
QString To_NativePath(const QString& path);

// Creates every missing folder of the path. One trailing separator is removed from the
// caller's text. False when a folder could not be created.
bool Make_Folders(QString& path);
// Deletes the folder and everything in it. A symbolic link inside is removed as a link; what
// it points to is never touched.
void Delete_Folder(const QString& path);
// Copies (or moves) the folder `source` into `destination` (as destination/<name of source>),
// with every file of each folder that matches `pattern` ("*" and "?" are the wildcards).
// Symbolic links are copied as links, never followed; a destination inside the source, or the
// source's own parent (the target would be the source itself), is refused. A move deletes the
// source only when every copy succeeded. False when something could not be copied.
bool Copy_Folder(const QString& source, const QString& destination, bool move, const QString& pattern);
// The entries of a folder (search text ending in a separator) or of a pattern ("dir\*.url"),
// in name order: kind 1 files only, 2 folders only, any other both; "." and ".." never; an
// empty search text finds nothing.
// Names come back as they are on disk, so that every entry can be opened again.
// The result has the entries at indices 1..count; index 0 is empty.
QStringList Get_FileList(const QString& search, int kind, int& count, bool fullPath, bool speakCount);

// A command for an outside program: the program and its arguments, one list element per
// argument, never through a shell. An empty program means: open the first argument with the
// user's default handler.
struct ExternalCommand {
    QString program;
    QStringList arguments;
};

// The command that opens a file with the viewer of setting FileProgram. False when none results.
bool Get_ViewerCommand(const QString& file, ExternalCommand& command);
// The command that opens a URL in the outside browser (kind 1, setting WebProgram) or mail program
// (kind 2, setting MailProgram); any other kind takes `programTemplate`. Only http and https (kind
// 1), mailto or a plain mail address (kind 2) pass; a file: URL only when the user chose it.
bool Get_ExternalCommand(int kind, const QString& url, ExternalCommand& command,
                         const QString& programTemplate = QString(), bool userChosenFile = false);
// Starts the command in the program folder. When the default handler fails and no arguments
// were given (kind other than 3), the stored command of "http" (kind 1) or "mailto" (other
// kinds) is tried; `command` then holds what was started. False when nothing started.
bool Open_External(ExternalCommand& command, int kind);

// True when web access may go on; a failed dial is shown and spoken.
bool Connect_DialUp();
void Disconnect_DialUp();
void Set_DialUpService(DialUpService* service);
DialUpService* Get_DialUpService();
void Set_DialUpListener(DialUpListener* listener);

}  // namespace GlobalDef

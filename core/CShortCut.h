#pragma once

#include <QString>

// A launcher in one of the special folders: on this desktop a ".desktop" file
// (platform/SpecialFolders.h: 0 Desktop, 1 Startup = ~/.config/autostart, 3 Favorites,
// 4 Programs). Nothing is written before Save.
class CShortCut {
public:
    void InitInstance(int folderCode, const QString& name);
    // False (and why) when the folder is unknown, the name is no plain file name, or the file
    // cannot be written. The object needs a new InitInstance afterwards.
    bool Save(QString* error = nullptr);

    void SetTargetPath(const QString& v) { m_target = v; }
    void SetArguments(const QString& v) { m_arguments = v; }
    void SetWorkingDirectory(const QString& v) { m_workingDirectory = v; }
    void SetDescription(const QString& v) { m_description = v; }
    // "path" or "path,index"; the index has no counterpart here.
    void SetIconLocation(const QString& v) { m_icon = v; }
    // No counterpart in a desktop entry; kept only.
    void SetHotkey(const QString& v) { m_hotkey = v; }
    void SetWindowStyle(int v) { m_windowStyle = v; }

    // The file Save writes ("" before InitInstance or for an unknown folder).
    QString FilePath() const;

private:
    bool m_ready = false;
    QString m_folder;
    QString m_name;
    QString m_target;
    QString m_arguments;
    QString m_workingDirectory;
    QString m_description;
    QString m_icon;
    QString m_hotkey;
    int m_windowStyle = 1;
};

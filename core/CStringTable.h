#pragma once

#include "core/VbRegExp.h"

#include <QString>
#include <QStringList>

// Every user-visible text, fetched by number from the caption file of the interface language
// ("lang\<code>\caption.<code>" under the program folder). Entries 1-8 are built in: the
// marker characters of the page document. The first entry line of the file is string 9.
class CStringTable {
public:
    // Room for every entry of ours; a file with more entry lines than this is refused.
    static constexpr int kMaxEntries = 1000;

    // Control kinds of a focus announcement.
    enum ControlKind { Button = 1, TextBox = 2, List = 3, CheckBox = 4 };

    // Decides the interface language and loads its caption file. False when the file is
    // missing, or holds more entry lines than there are numbers (the table is then empty).
    bool InitInstance();
    void ExitInstance();

    QString Get_Lang() const { return m_lang; }
    QString Get_LangOS() const { return m_langOS; }
    QString Get_FontName() const { return m_fontName; }
    // "" outside 1..count.
    QString Get_(int index) const;
    int Count() const { return static_cast<int>(m_entries.size()); }

    // The spoken announcement of a focused control whose caption is entry `index`.
    QString Get_AtFocus(int index, int kind);
    // The same for a caption given directly.
    QString Get_AtFocus2(const QString& caption, int kind);

    // The caption file of a language, relative to the program folder.
    static QString CaptionFile(const QString& lang);

private:
    QString m_lang;
    QString m_langOS;
    QString m_fontName;
    QStringList m_entries;  // entry n at index n - 1
    VbRegExp m_regexp;
};

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// All help of the program, from the help file "lang/<code>/help.<code>": topics (the help
// menu), their titled entries, and two topics with fixed titles that hold the help of each
// menu ("Menu Help", entries titled with the menu names) and of each dialog ("Dialogbox
// Help", entries titled with the dialog captions).
//
// File syntax (on the lines joined with CR LF after each): a topic starts after an empty line
// followed by a line beginning "[*]"; an entry after an empty line followed by a line
// beginning "<>"; a title runs to the first empty line after it; what comes before the first
// topic (and before a topic's first entry) is not used.
//
// The parsed help is kept in "help.<code>.bin" beside the help file and read from there while
// the help file keeps its size and modification time; a changed help file is parsed again.
class HelpMenu {
public:
    // The program's one help object, which the voice menu initialises at start-up.
    static HelpMenu& Global();

    // Reads the help of the interface language. True also when there is no help file (then
    // there are no topics). False when the help file cannot be read, its syntax is broken (a
    // title without an empty line after it) or the cache cannot be written; Get_Error says why.
    bool Initialize();
    // The same for a given help file (its cache is the path followed by ".bin").
    bool Initialize(const QString& help_path);
    // Forgets every topic.
    void Clear();

    // Positions come from Get_Tops and Get_Subs; outside them the answers are empty.
    QString Get_Top(int top_idx) const;
    // Titles at positions 1 to n (position 0 is empty; no topics give an empty list).
    void Get_Tops(QStringList& tops) const;
    void Get_Subs(int top_idx, QStringList& subs) const;
    QString Get_Text(int top_idx, int sub_idx) const;
    int Get_TopNum() const { return static_cast<int>(m_topics.size()); }
    // The help of a menu by its name, of a dialog by its caption (exact titles); "" when none.
    QString Get_MenuHelp(const QString& menu_title) const;
    QString Get_DlgHelp(const QString& dlg_title) const;

    QString Get_Error() const { return m_error; }
    QString Path() const { return m_path; }
    // Parses a help text (CR LF line ends); false on a title without an empty line after it.
    bool Parse(const QString& text);

    static inline const QString kMenuHelp = QStringLiteral("Menu Help");
    static inline const QString kDialogHelp = QStringLiteral("Dialogbox Help");

private:
    struct Topic {
        QString title;
        QStringList titles;
        QStringList texts;
    };

    enum class CacheState { Good, Stale, Damaged };
    CacheState Read_Cache(const QString& cache, qint64 size, qint64 mtime);
    bool Write_Cache(const QString& cache, qint64 size, qint64 mtime);
    void Find_Special();
    QString Lookup(int topic, const QString& title) const;

    QList<Topic> m_topics;  // topic i at index i - 1
    QString m_path;
    QString m_error;
    int m_menuHelp = 0;
    int m_dialogHelp = 0;
};

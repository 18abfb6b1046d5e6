#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A snapshot of the running processes (platform/ProcessList.h): for each, the full path of its
// program file and at most one module: on the NT line the first library other than the
// program, on the 9x line the program's own short name. Indices are 1-based.
class TList {
public:
    // False only when the platform is neither of the two process-list kinds; the list then stays as it was.
    bool InitInstance();
    int Get_Num() const { return static_cast<int>(m_procs.size()); }
    // "" outside 1..Get_Num.
    QString Get_ProcPath(int pidx) const;
    int Get_ModNum(int pidx) const;
    QString Get_ModName(int pidx, int midx) const;
    // The platform identifier (2, the NT line, unless told otherwise).
    int GetVersion() const;

    // The first process whose program file name (after its last "\" or "/") equals `fileName`
    // without regard to case; 0 when none.
    int Find_Process(const QString& fileName) const;

private:
    struct ProcEntry {
        QString path;
        QStringList modules;
    };
    QList<ProcEntry> m_procs;
};

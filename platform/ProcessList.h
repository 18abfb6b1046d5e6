#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// One running process as the process list reports it.
struct ProcessInfo {
    qint64 pid = 0;
    // Full path of its program file.
    QString programPath;
    // The first other file mapped into it (a library), or empty.
    QString secondModule;
    // The user it runs as (its effective user id); -1 when unknown.
    qint64 uid = -1;
};

class ProcessSource {
public:
    virtual ~ProcessSource() = default;
    // Every process that may be inspected; processes of other users that cannot be read are
    // left out.
    virtual QList<ProcessInfo> processes() = 0;
    // A process's command line (a script's interpreter first, then the script); empty when it
    // cannot be read.
    virtual QStringList arguments(qint64 pid) = 0;
    // One variable of a process's environment; empty when it has none or cannot be read.
    virtual QString environmentValue(qint64 pid, const QString& name) = 0;
    // A process's current folder; empty when it cannot be read.
    virtual QString currentFolder(qint64 pid) = 0;
};

// Reads /proc.
class ProcProcessSource final : public ProcessSource {
public:
    explicit ProcProcessSource(QString procRoot = QStringLiteral("/proc"));
    QList<ProcessInfo> processes() override;
    QStringList arguments(qint64 pid) override;
    QString environmentValue(qint64 pid, const QString& name) override;
    QString currentFolder(qint64 pid) override;

private:
    QString m_root;
};

// A fixed list for tests.
class FakeProcessSource final : public ProcessSource {
public:
    explicit FakeProcessSource(QList<ProcessInfo> list = {}) : m_list(std::move(list)) {}
    QList<ProcessInfo> processes() override { return m_list; }
    QStringList arguments(qint64 pid) override { return m_arguments.value(pid); }
    QString environmentValue(qint64 pid, const QString& name) override
    {
        return m_environment.value(QString::number(pid) + QLatin1Char(' ') + name);
    }
    QString currentFolder(qint64 pid) override { return m_folders.value(pid); }
    void setArguments(qint64 pid, const QStringList& arguments) { m_arguments.insert(pid, arguments); }
    void setCurrentFolder(qint64 pid, const QString& folder) { m_folders.insert(pid, folder); }
    void setProcesses(QList<ProcessInfo> list) { m_list = std::move(list); }
    void setEnvironmentValue(qint64 pid, const QString& name, const QString& value)
    {
        m_environment.insert(QString::number(pid) + QLatin1Char(' ') + name, value);
    }

private:
    QList<ProcessInfo> m_list;
    QHash<qint64, QStringList> m_arguments;
    QHash<QString, QString> m_environment;
    QHash<qint64, QString> m_folders;
};

// The process-wide source: /proc unless one was set.
ProcessSource& processSource();
// Replaces it (tests); null goes back to /proc.
void setProcessSource(std::unique_ptr<ProcessSource> source);

}  // namespace platform

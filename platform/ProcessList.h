#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace platform {

// One running process as the process list reports it.
struct ProcessInfo {
    qint64 pid = 0;
    // Full path of its program file.
    QString programPath;
    // The first other file mapped into it (a library), or empty.
    QString secondModule;
};

class ProcessSource {
public:
    virtual ~ProcessSource() = default;
    // Every process that may be inspected; processes of other users that cannot be read are
    // left out.
    virtual QList<ProcessInfo> processes() = 0;
};

// Reads /proc.
class ProcProcessSource final : public ProcessSource {
public:
    explicit ProcProcessSource(QString procRoot = QStringLiteral("/proc"));
    QList<ProcessInfo> processes() override;

private:
    QString m_root;
};

// A fixed list for tests.
class FakeProcessSource final : public ProcessSource {
public:
    explicit FakeProcessSource(QList<ProcessInfo> list = {}) : m_list(std::move(list)) {}
    QList<ProcessInfo> processes() override { return m_list; }
    void setProcesses(QList<ProcessInfo> list) { m_list = std::move(list); }

private:
    QList<ProcessInfo> m_list;
};

// The process-wide source: /proc unless one was set.
ProcessSource& processSource();
// Replaces it (tests); null goes back to /proc.
void setProcessSource(std::unique_ptr<ProcessSource> source);

}  // namespace platform

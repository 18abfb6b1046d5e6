#pragma once

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

#include "core/Cp932.h"
#include "core/GlobalDef.h"
#include "platform/ProcessList.h"
#include "platform/TopLevelWindows.h"
#include "platform/WindowsVersion.h"
#include "speech/ScreenReaderHost.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A fake control library of the test folder, opened by the same absolute path as the adapter
// opens it, so that both reach the one loaded copy.
class FakeLib {
public:
    explicit FakeLib(const QString& path) : m_handle(dlopen(path.toLocal8Bit().constData(), RTLD_NOW)) {}
    bool loaded() const { return m_handle != nullptr; }
    // The calls recorded so far; texts of the UTF-16 library come back as UTF-8, the others as CP932.
    QString log(bool utf8 = false) const
    {
        if (!m_handle)
            return {};
        const char* raw = reinterpret_cast<const char* (*)()>(dlsym(m_handle, "Fake_Log"))();
        return utf8 ? QString::fromUtf8(raw) : Cp932::decode(QByteArray(raw));
    }
    QString takeLog(bool utf8 = false)
    {
        const QString text = log(utf8);
        clearLog();
        return text;
    }
    void clearLog()
    {
        // Answers stay; only the record starts again.
        if (m_handle)
            const_cast<char*>(reinterpret_cast<const char* (*)()>(dlsym(m_handle, "Fake_Log"))())[0] = 0;
    }
    void reset()
    {
        if (m_handle)
            reinterpret_cast<void (*)()>(dlsym(m_handle, "Fake_Reset"))();
    }
    // What the function answers, for an exact call line ("F(1,0)") or for the name.
    void answer(const char* key, int value)
    {
        if (m_handle)
            reinterpret_cast<void (*)(const char*, int)>(dlsym(m_handle, "Fake_Answer"))(key, value);
    }

private:
    void* m_handle;
};

// Message boxes answered from a list (OK when it runs out), waits that move the clocks on.
struct FakeReaderHost : ScreenReaderHost {
    QStringList asked;
    QList<bool> answers;
    int waited = 0;
    QList<Key> keys;
    bool ended = false;
    quint32 ms = 100000;
    double seconds = 1000;
    std::function<void()> onWait;
    std::function<void(const QList<Key>&)> onKeys;

    bool Ask(const QString& text, bool) override
    {
        asked.append(text);
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    void Wait(int n) override
    {
        waited += n;
        ms += static_cast<quint32>(n);
        if (onWait)
            onWait();
    }
    void SendKeys(const QList<Key>& k) override
    {
        keys += k;
        if (onKeys)
            onKeys(k);
    }
    void EndProgram() override { ended = true; }
    quint32 Milliseconds() override { return ms; }
    double SecondsSinceMidnight() override { return seconds; }
};

class ReaderTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto w = std::make_unique<platform::FakeTopLevelWindows>();
        windows = w.get();
        platform::setTopLevelWindows(std::move(w));
        auto h = std::make_unique<FakeReaderHost>();
        host = h.get();
        setScreenReaderHost(std::move(h));
        platform::setProcessSource(std::make_unique<platform::FakeProcessSource>());
        for (const char* lib : {"soundp", "FocusTalkExt", "CWKManip", "navoApi", "pctkusr", "ktosusr",
                                "nvdaControllerClient32"})
            fake(lib).reset();
    }
    void TearDown() override
    {
        platform::setTopLevelWindows(nullptr);
        setScreenReaderHost(nullptr);
        platform::setProcessSource(nullptr);
        platform::setWindowsVersionForTesting(std::nullopt);
        GlobalDef::g_ForceSapi = GlobalDef::g_Force95Reader = GlobalDef::g_ForcePcTalker = false;
    }
    static FakeLib fake(const char* name)
    {
        return FakeLib(QStringLiteral(FAKE_READERS_DIR "/%1.dll").arg(QLatin1String(name)));
    }
    void processes(const QStringList& paths)
    {
        QList<platform::ProcessInfo> list;
        qint64 pid = 100;
        for (const QString& p : paths)
            list.append({pid++, p, {}});
        platform::setProcessSource(std::make_unique<platform::FakeProcessSource>(list));
    }

    TempHome home;
    ScopedEnv libraryPath{"LD_LIBRARY_PATH", FAKE_READERS_DIR ":" BRIDGE_DIR};
    platform::FakeTopLevelWindows* windows = nullptr;
    FakeReaderHost* host = nullptr;
};

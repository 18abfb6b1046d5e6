#pragma once

#include "platform/LibraryLoader.h"
#include "speech/VoiceSourceAdapter.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>

// What the adapters over a reader's control library share: the library, bound by name at the
// first call, and the small lookups their members are made of.
class LibraryVoiceSource : public VoiceSourceAdapter {
public:
    explicit LibraryVoiceSource(const QString& library) : m_lib(library) {}

    bool IsInstalled() override { return m_lib.isFound(); }

    // The text as the readers other than NVDA take it: CP932 bytes ended by a NUL.
    static QByteArray Ansi(const QString& text);
    // A top-level window of this class is open.
    static bool WindowClassExists(const QString& windowClass);
    // "<prefix><FileVersion without blanks>" of the first running program whose file is
    // `program`; "" when none runs or its version cannot be read.
    static QString RunningProgramVersion(const QString& program, const QString& prefix);
    // A program whose file is `program` runs.
    static bool ProgramRuns(const QString& program);

protected:
    // Calls a library function with 32-bit arguments; throws platform::LibraryError when the
    // library or the function cannot be bound.
    template <typename... Args>
    int32_t Call(const char* name, Args... args)
    {
        return m_lib.call<int32_t>(name, args...);
    }

    platform::SharedLibrary m_lib;
};

// A flag found at most once per 10 seconds (the braille-display checks): a clock that passed
// midnight since the last look counts as a change of more than 10 seconds.
class TimedFlag {
public:
    template <typename Check>
    bool Get(double now, Check check)
    {
        if (std::abs(now - m_time) <= 10.0)
            return m_value;
        m_value = check();
        m_time = now;
        return m_value;
    }

private:
    double m_time = 0;
    bool m_value = false;
};

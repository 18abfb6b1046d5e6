#pragma once

#include <QString>

#include <functional>

class CInetConnect;

// The dial-up steps around every request: bring a dial-up line up first when the user chose
// automatic dialling (settings 82 and 84), and hang it up at exit when asked (82 and 85). The
// HTTP client calls the current service; the program may install its own, tests a fake.
class DialUpService {
public:
    virtual ~DialUpService() = default;
    // True when requests may go ahead.
    virtual bool Connect_DialUp() = 0;
    virtual void Disconnect_DialUp() = 0;

    // The service in use; the built-in procedures until another is set (nullptr restores them).
    static DialUpService& current();
    static void setCurrent(DialUpService* service);
};

// The built-in procedures over a connection manager. A failed dial is reported through
// `showError` (the voice menu shows it as an error message); without one it goes to debug.log.
class DialUpProcedures : public DialUpService {
public:
    using MessageSink = std::function<void(const QString& message)>;

    DialUpProcedures(CInetConnect& connect, MessageSink showError = {});
    bool Connect_DialUp() override;
    void Disconnect_DialUp() override;

    // The message for a dial result (string 171-175), "" for the results that are no failure.
    static QString Get_DialMessage(int result);

private:
    CInetConnect& m_connect;
    MessageSink m_showError;
};

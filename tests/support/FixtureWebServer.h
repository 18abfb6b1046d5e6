#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

// The fixture web server: cpp-httplib on 127.0.0.1 at an ephemeral port, in its own thread.
// Register handlers on server() before start(); stop() (or the destructor) ends it.
class FixtureWebServer {
public:
    FixtureWebServer();
    ~FixtureWebServer();
    FixtureWebServer(const FixtureWebServer&) = delete;
    FixtureWebServer& operator=(const FixtureWebServer&) = delete;

    httplib::Server& server();
    // Serves the files of a folder under a URL prefix ("/" for the root).
    bool mount(const QString& prefix, const QString& folder);
    bool start();
    void stop();

    int port() const { return m_port; }
    // Whether replies may come packed with br (off: gzip at most; see the constructor).
    void allowBrotli(bool allow) { m_brotli = allow; }
    // "http://127.0.0.1:PORT" + path.
    QString url(const QString& path = QStringLiteral("/")) const;
    // Replaces every "@PORT@" in a text (fixture modules name the server this way).
    QString withPort(QString text) const;
    QByteArray withPort(QByteArray bytes) const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<bool> m_brotli{false};
};

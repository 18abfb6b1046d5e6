#include "FixtureWebServer.h"

#include <httplib.h>

#include <chrono>

FixtureWebServer::FixtureWebServer() : m_server(std::make_unique<httplib::Server>())
{
    // The server library packs br at its slowest setting, which on a busy machine holds a page
    // of a megabyte back for seconds: unless a test asks for br replies, the server answers as
    // if the client had asked only for gzip and deflate. The request is the server's own,
    // handed to its handlers as const.
    m_server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        if (!m_brotli && req.has_header("Accept-Encoding")) {
            auto& request = const_cast<httplib::Request&>(req);
            std::string accepted = request.get_header_value("Accept-Encoding");
            for (std::size_t at = accepted.find("br"); at != std::string::npos; at = accepted.find("br"))
                accepted.replace(at, 2, "identity");
            request.headers.erase("Accept-Encoding");
            request.headers.emplace("Accept-Encoding", accepted);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

FixtureWebServer::~FixtureWebServer()
{
    stop();
}

httplib::Server& FixtureWebServer::server()
{
    return *m_server;
}

bool FixtureWebServer::mount(const QString& prefix, const QString& folder)
{
    return m_server->set_mount_point(prefix.toStdString(), folder.toStdString());
}

bool FixtureWebServer::start()
{
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        return false;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() is a no-op until the server counts as running, so wait for that: otherwise a
    // stop right after start would be lost and the join would never return.
    for (int i = 0; i < 5000 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_server->is_running();
}

void FixtureWebServer::stop()
{
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

QString FixtureWebServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

QString FixtureWebServer::withPort(QString text) const
{
    return text.replace(QStringLiteral("@PORT@"), QString::number(m_port));
}

QByteArray FixtureWebServer::withPort(QByteArray bytes) const
{
    return bytes.replace("@PORT@", QByteArray::number(m_port));
}

// ferlane-fake-a11y-status true|false: offers org.a11y.Status on the session bus, as the
// desktop's accessibility bus launcher does, with ScreenReaderEnabled set as told. Prints
// "ready" once the name is taken, then serves until it is ended.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QObject>

#include <cstdio>

namespace {

class Status : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool ScreenReaderEnabled READ screenReaderEnabled)
    Q_PROPERTY(bool IsEnabled READ screenReaderEnabled)

public:
    explicit Status(bool enabled) : m_enabled(enabled) {}
    bool screenReaderEnabled() const { return m_enabled; }

private:
    bool m_enabled;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Status status(argc > 1 && qstrcmp(argv[1], "true") == 0);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/a11y/bus"), &status, QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.a11y.Bus"))) {
        std::fprintf(stderr, "ferlane-fake-a11y-status: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "FakeA11yStatus.moc"

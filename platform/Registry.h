#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {

// Root keys as the program names them.
enum class RegistryRoot : quint32 {
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
};

// A stored value: its registry type code and its bytes exactly as stored (texts in CP932 with
// their NUL).
struct RegistryValue {
    quint32 type = 0;
    QByteArray data;
};

// The registry as the program sees it: keys below three roots, each key holding named, typed
// values and sub-keys. Key paths use "\" between their parts; key and value names are matched
// without regard to case and kept in the case they were created with.
class Registry {
public:
    virtual ~Registry() = default;

    virtual bool keyExists(quint32 root, const QString& path) = 0;
    // Creates the key and every missing key above it; true when it exists afterwards.
    virtual bool createKey(quint32 root, const QString& path) = 0;
    // Refuses a key that still has sub-keys, as the NT line does.
    virtual bool deleteKey(quint32 root, const QString& path) = 0;
    virtual bool deleteValue(quint32 root, const QString& path, const QString& name) = 0;
    virtual std::optional<RegistryValue> queryValue(quint32 root, const QString& path,
                                                    const QString& name) = 0;
    // False when the key does not exist or the change could not be kept.
    virtual bool setValue(quint32 root, const QString& path, const QString& name,
                          const RegistryValue& value) = 0;
    // Value names and sub-key names in the order they were created; nothing for a missing key.
    virtual std::optional<QStringList> valueNames(quint32 root, const QString& path) = 0;
    virtual std::optional<QStringList> subKeyNames(quint32 root, const QString& path) = 0;
};

// Keeps every key in memory; the fake of tests, and the base of the file-backed store.
class MemoryRegistry : public Registry {
public:
    MemoryRegistry();
    ~MemoryRegistry() override;

    bool keyExists(quint32 root, const QString& path) override;
    bool createKey(quint32 root, const QString& path) override;
    bool deleteKey(quint32 root, const QString& path) override;
    bool deleteValue(quint32 root, const QString& path, const QString& name) override;
    std::optional<RegistryValue> queryValue(quint32 root, const QString& path,
                                            const QString& name) override;
    bool setValue(quint32 root, const QString& path, const QString& name,
                  const RegistryValue& value) override;
    std::optional<QStringList> valueNames(quint32 root, const QString& path) override;
    std::optional<QStringList> subKeyNames(quint32 root, const QString& path) override;

protected:
    // Called after every change; the file-backed store writes itself out here. False undoes
    // nothing but is reported to the caller.
    virtual bool changed() { return true; }
    QByteArray serialize() const;
    // False when the text is not a registry file (nothing is then loaded).
    bool deserialize(const QByteArray& bytes);

private:
    struct Key;
    Key* find(quint32 root, const QString& path) const;
    std::unique_ptr<Key> m_roots[3];
};

// The registry kept in "$XDG_CONFIG_HOME/ferlane/registry.ini", rewritten atomically after every
// change. A damaged file is kept aside as "registry.ini.broken" before it is replaced.
class IniRegistry final : public MemoryRegistry {
public:
    explicit IniRegistry(QString fileName);
    QString fileName() const { return m_fileName; }

protected:
    bool changed() override;

private:
    QString m_fileName;
    bool m_damaged = false;
};

// The process-wide registry: an IniRegistry over the user's configuration folder unless one was
// set. Tests put a MemoryRegistry in its place.
Registry& registry();
// Replaces the process-wide registry; null goes back to the default on next use.
void setRegistry(std::unique_ptr<Registry> registry);

}  // namespace platform

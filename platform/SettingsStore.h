#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace platform {

// The per-user settings store: string values addressed by application name, section and key.
// Section and key names are kept exactly as given (backslashes, slashes, commas, "=",
// non-ASCII); they are matched without regard to case, as the store they stand in for does.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual QString getSetting(const QString& app, const QString& section, const QString& key,
                               const QString& defaultValue = QString()) = 0;
    // False when the change could not be kept (the store is unchanged then).
    virtual bool saveSetting(const QString& app, const QString& section, const QString& key,
                             const QString& value) = 0;
    // Deletes one value, or the whole section when key is empty.
    virtual bool deleteSetting(const QString& app, const QString& section,
                               const QString& key = QString()) = 0;
    // Every key and value of a section, in stored order.
    virtual QList<QPair<QString, QString>> getAllSettings(const QString& app,
                                                          const QString& section) = 0;
    // Between holdWrites and the matching releaseWrites changes are kept in memory only, and
    // the release writes each changed file once. Holds nest. A store without files has
    // nothing to hold.
    virtual void holdWrites() {}
    virtual void releaseWrites() {}
};

// Holds the process-wide store's writes for one scope: a run of changes costs one write.
class SettingsWriteBatch {
public:
    SettingsWriteBatch();
    ~SettingsWriteBatch();
    SettingsWriteBatch(const SettingsWriteBatch&) = delete;
    SettingsWriteBatch& operator=(const SettingsWriteBatch&) = delete;
};

// The INI-file store: one file "<folder>/<app>/<app>.ini" per application, rewritten
// atomically on every change.
class IniSettingsStore final : public SettingsStore {
public:
    explicit IniSettingsStore(QString configFolder);
    ~IniSettingsStore() override;

    QString getSetting(const QString& app, const QString& section, const QString& key,
                       const QString& defaultValue = QString()) override;
    bool saveSetting(const QString& app, const QString& section, const QString& key,
                     const QString& value) override;
    bool deleteSetting(const QString& app, const QString& section,
                       const QString& key = QString()) override;
    QList<QPair<QString, QString>> getAllSettings(const QString& app,
                                                  const QString& section) override;
    void holdWrites() override;
    void releaseWrites() override;

    QString fileName(const QString& app) const;
    // How many times a file of the store has been written (tests and benchmarks).
    int writeCount() const { return m_writes; }

private:
    struct AppFile;
    AppFile& load(const QString& app);
    bool save(AppFile& file);
    bool write(AppFile& file);

    QString m_folder;
    QList<std::shared_ptr<AppFile>> m_files;
    int m_held = 0;
    int m_writes = 0;
};

// $XDG_CONFIG_HOME, or ~/.config.
QString userConfigFolder();

// The process-wide store: an IniSettingsStore over userConfigFolder() unless one was set.
SettingsStore& settingsStore();
// Replaces the process-wide store (tests); null goes back to the default on next use.
void setSettingsStore(std::unique_ptr<SettingsStore> store);

}  // namespace platform

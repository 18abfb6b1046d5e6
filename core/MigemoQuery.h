#pragma once

#include <QString>

struct _migemo;

// Romaji find: the regular expression C/Migemo makes for a key typed in single-byte letters.
class MigemoQuery {
public:
    virtual ~MigemoQuery() = default;
    // Opened with its dictionary and answering.
    virtual bool IsOpen() const = 0;
    // The pattern for the key; "" when there is none.
    virtual QString Query(const QString& key) = 0;
};

// libmigemo with the CP932 dictionary of cmigemo-common; key and answer pass through the
// CP932 codec.
class LibMigemoQuery final : public MigemoQuery {
public:
    explicit LibMigemoQuery(const QString& dictionary = SystemDictionary());
    ~LibMigemoQuery() override;
    LibMigemoQuery(const LibMigemoQuery&) = delete;
    LibMigemoQuery& operator=(const LibMigemoQuery&) = delete;
    bool IsOpen() const override;
    QString Query(const QString& key) override;
    // Open and answering a known key with its word, as a usable dictionary does.
    bool IsWorking();

    // The dictionary the system ships (cmigemo-common), in CP932.
    static QString SystemDictionary() { return QStringLiteral("/usr/share/cmigemo/cp932/migemo-dict"); }
    // The dictionary to open: the one a user put in the program folder, else the system's;
    // "" when neither is there.
    static QString DictionaryFor(const QString& programFolder);

private:
    _migemo* m_migemo = nullptr;
};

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
    explicit LibMigemoQuery(const QString& dictionary = QStringLiteral("/usr/share/cmigemo/cp932/migemo-dict"));
    ~LibMigemoQuery() override;
    LibMigemoQuery(const LibMigemoQuery&) = delete;
    LibMigemoQuery& operator=(const LibMigemoQuery&) = delete;
    bool IsOpen() const override;
    QString Query(const QString& key) override;

private:
    _migemo* m_migemo = nullptr;
};

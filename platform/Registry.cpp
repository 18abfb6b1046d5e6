/*
 * Holds a tree of keys under three fixed roots in memory and, in IniRegistry, mirrors it to a text
 * file. Reads and edits reach their key by walking the path one part at a time from its root. An
 * edit that succeeds ends in changed(), the hook through which the file-backed class writes the
 * whole tree out. Loading runs the same createKey and setValue on a scratch registry and then
 * swaps its roots in. registry() builds the default store on first use and hands out the shared
 * instance.
 */
#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/PercentEscape.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cctype>

namespace platform {

// A node owns its sub-keys through pointers, so a Key* stays good when a sibling is added and the
// vector reallocates. Both lists stay in creation order, which the name listings and the file rely
// on. The three roots have an empty name.
struct MemoryRegistry::Key {
    QString name;
    QList<QPair<QString, RegistryValue>> values;
    std::vector<std::unique_ptr<Key>> subKeys;

    Key* child(const QString& part) const
    {
        for (const auto& k : subKeys)
            if (k->name.compare(part, Qt::CaseInsensitive) == 0)
                return k.get();
        return nullptr;
    }
    // The unnamed value is an ordinary entry with an empty name, so it is found by the same
    // comparison.
    qsizetype valueIndex(const QString& valueName) const
    {
        for (qsizetype i = 0; i < values.size(); ++i)
            if (values[i].first.compare(valueName, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

namespace {

const char* const kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

// The index serves both m_roots and kRootNames, so their order must match the root codes:
// 0x80000001 gives 1, which is HKEY_CURRENT_USER. Any other code gives -1, and the callers then
// act as for a missing key.
int rootIndex(quint32 root)
{
    if (root >= 0x80000000u && root <= 0x80000002u)
        return static_cast<int>(root - 0x80000000u);
    return -1;
}

// Empty parts (a leading, doubled or trailing "\") are left out.
QStringList splitPath(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// Picks the characters that would change how deserialize reads a line: an "=" in a name would end
// it early, and a leading ";" would turn the line into a comment. A leading "@" matters only in
// value names, where a lone "@" stands for the unnamed value. The "\" is left alone because it
// separates the parts of a key path.
bool mustEscape(QChar c, bool atStart, bool atEdge, bool isValueName)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || u == u'%' || u == u'[' || u == u']' || u == u'=' || u == u';' ||
        u == u'#')
        return true;
    if (isValueName && atStart && u == u'@')
        return true;
    return atEdge && u == u' ';
}

QString escape(const QString& text, bool isValueName)
{
    return percentEscape(text, [&](qsizetype i, QChar c) {
        return mustEscape(c, i == 0, i == 0 || i == text.size() - 1, isValueName);
    });
}

}  // namespace

MemoryRegistry::MemoryRegistry()
{
    for (auto& r : m_roots)
        r = std::make_unique<Key>();
}

// Defined here because destroying the roots needs the complete Key type, which the header only
// declares.
MemoryRegistry::~MemoryRegistry() = default;

// An empty path gives the root itself, which the constructor has made, so null means an unknown
// root code or a missing part.
MemoryRegistry::Key* MemoryRegistry::find(quint32 root, const QString& path) const
{
    const int r = rootIndex(root);
    if (r < 0)
        return nullptr;
    Key* key = m_roots[r].get();
    for (const QString& part : splitPath(path)) {
        key = key->child(part);
        if (!key)
            return nullptr;
    }
    return key;
}

bool MemoryRegistry::keyExists(quint32 root, const QString& path)
{
    return find(root, path) != nullptr;
}

bool MemoryRegistry::createKey(quint32 root, const QString& path)
{
    const int r = rootIndex(root);
    if (r < 0)
        return false;
    Key* key = m_roots[r].get();
    // Tracks whether anything was added, so asking for an existing key does not rewrite the file.
    // With "A" present, creating "A\B\C" adds two keys but calls changed() once.
    bool made = false;
    for (const QString& part : splitPath(path)) {
        Key* next = key->child(part);
        if (!next) {
            key->subKeys.push_back(std::make_unique<Key>());
            next = key->subKeys.back().get();
            next->name = part;
            made = true;
        }
        key = next;
    }
    return made ? changed() : true;
}

bool MemoryRegistry::deleteKey(quint32 root, const QString& path)
{
    QStringList parts = splitPath(path);
    // A path without parts names a root, and roots cannot be deleted.
    if (parts.isEmpty())
        return false;
    const QString last = parts.takeLast();
    Key* parent = find(root, parts.join(QLatin1Char('\\')));
    if (!parent)
        return false;
    for (auto it = parent->subKeys.begin(); it != parent->subKeys.end(); ++it) {
        if ((*it)->name.compare(last, Qt::CaseInsensitive) != 0)
            continue;
        // Only sub-keys block the deletion; values the key still holds go with it.
        if (!(*it)->subKeys.empty())
            return false;
        parent->subKeys.erase(it);
        return changed();
    }
    return false;
}

bool MemoryRegistry::deleteValue(quint32 root, const QString& path, const QString& name)
{
    Key* key = find(root, path);
    if (!key)
        return false;
    const qsizetype i = key->valueIndex(name);
    if (i < 0)
        return false;
    key->values.removeAt(i);
    return changed();
}

std::optional<RegistryValue> MemoryRegistry::queryValue(quint32 root, const QString& path,
                                                        const QString& name)
{
    const Key* key = find(root, path);
    if (!key)
        return std::nullopt;
    const qsizetype i = key->valueIndex(name);
    if (i < 0)
        return std::nullopt;
    return key->values[i].second;
}

bool MemoryRegistry::setValue(quint32 root, const QString& path, const QString& name,
                              const RegistryValue& value)
{
    Key* key = find(root, path);
    if (!key)
        return false;
    // An existing value keeps its place and the spelling of its name; only type and data are
    // replaced.
    const qsizetype i = key->valueIndex(name);
    if (i < 0)
        key->values.append({name, value});
    else
        key->values[i].second = value;
    return changed();
}

std::optional<QStringList> MemoryRegistry::valueNames(quint32 root, const QString& path)
{
    const Key* key = find(root, path);
    if (!key)
        return std::nullopt;
    QStringList names;
    for (const auto& v : key->values)
        names.append(v.first);
    return names;
}

std::optional<QStringList> MemoryRegistry::subKeyNames(quint32 root, const QString& path)
{
    const Key* key = find(root, path);
    if (!key)
        return std::nullopt;
    QStringList names;
    for (const auto& k : key->subKeys)
        names.append(k->name);
    return names;
}

// The file: one "[ROOT\path]" section per key (also keys without values), then one line per
// value: name=type:hexbytes, the unnamed value written as "@". Names are percent-escaped.
QByteArray MemoryRegistry::serialize() const
{
    QByteArray out = "; Ferlane registry. Values are type:bytes in hexadecimal.\n";
    // A local struct with a static function allows the recursion. Each key comes before its
    // sub-keys, and the path is passed down unescaped so that it is escaped just once, when its
    // heading is written.
    struct Walk {
        static void key(const Key& k, const QString& path, QByteArray& out)
        {
            out += '[' + escape(path, false).toUtf8() + "]\n";
            for (const auto& [name, value] : k.values) {
                // A value "Size" of type 4 with the bytes 10 00 00 00 becomes "Size=4:10000000".
                out += (name.isEmpty() ? QByteArray("@") : escape(name, true).toUtf8()) + '=' +
                       QByteArray::number(value.type) + ':' + value.data.toHex() + '\n';
            }
            for (const auto& sub : k.subKeys)
                key(*sub, path + QLatin1Char('\\') + sub->name, out);
        }
    };
    for (int r = 0; r < 3; ++r) {
        const Key& root = *m_roots[r];
        // A root exists without being listed, so it gets a section of its own only when it holds
        // values; otherwise its sub-keys are written directly.
        if (!root.values.isEmpty())
            Walk::key(root, QLatin1String(kRootNames[r]), out);
        else
            for (const auto& sub : root.subKeys)
                Walk::key(*sub, QLatin1String(kRootNames[r]) + QLatin1Char('\\') + sub->name, out);
    }
    return out;
}

bool MemoryRegistry::deserialize(const QByteArray& bytes)
{
    // Parsing fills a separate registry, so a bad line halfway leaves the current tree untouched.
    // Its changed() is the base version, so loading writes no file.
    MemoryRegistry loaded;
    quint32 root = 0;
    QString path;
    bool inKey = false;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1Char('['))) {
            if (!text.endsWith(QLatin1Char(']')))
                return false;
            const QString full = percentUnescape(text.mid(1, text.size() - 2));
            const qsizetype slash = full.indexOf(QLatin1Char('\\'));
            const QString rootName = slash < 0 ? full : full.left(slash);
            int r = -1;
            for (int i = 0; i < 3; ++i)
                if (rootName == QLatin1String(kRootNames[i]))
                    r = i;
            if (r < 0)
                return false;
            root = 0x80000000u + static_cast<quint32>(r);
            path = slash < 0 ? QString() : full.mid(slash + 1);
            // Needed even for a section without values, and setValue below refuses a key that does
            // not exist.
            loaded.createKey(root, path);
            inKey = true;
            continue;
        }
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        // The search starts after the "=", so a colon in a name does no harm: in "a:b=1:00" the
        // separator is the second colon.
        const qsizetype colon = text.indexOf(QLatin1Char(':'), eq + 1);
        if (!inKey || eq < 0 || colon < 0)
            return false;
        const QString rawName = text.left(eq);
        bool typeOk = false;
        RegistryValue value;
        value.type = text.mid(eq + 1, colon - eq - 1).toUInt(&typeOk);
        // Positions are looked up again in the raw bytes, because a non-ASCII name takes a
        // different length in UTF-8 than in the decoded text.
        const QByteArray hex = line.mid(line.indexOf(':', line.indexOf('=') + 1) + 1);
        if (!typeOk || hex.size() % 2 != 0)
            return false;
        // fromHex skips characters that are not hex digits, so without this check a damaged value
        // would load with bytes missing.
        for (const char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        value.data = QByteArray::fromHex(hex);
        // The test for "@" comes before unescaping, so a value really named "@", which is written
        // escaped, is not taken for the unnamed one.
        loaded.setValue(root, path, rawName == QLatin1String("@") ? QString() : percentUnescape(rawName),
                        value);
    }
    for (int r = 0; r < 3; ++r)
        std::swap(m_roots[r], loaded.m_roots[r]);
    return true;
}

IniRegistry::IniRegistry(QString fileName) : m_fileName(std::move(fileName))
{
    QFile f(m_fileName);
    // A missing file means an empty registry, not a damaged one.
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly) || !deserialize(f.readAll()))
        m_damaged = true;  // kept aside before the first save replaces it
}

bool IniRegistry::changed()
{
    if (m_damaged) {
        if (!keepDamagedFileAside(m_fileName))
            return false;
        // Cleared only once the old file has been kept aside; after a failure the next change
        // tries again and nothing is overwritten meanwhile.
        m_damaged = false;
    }
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    return writeFileAtomically(m_fileName, serialize());
}

namespace {
// isDefault records that registry() made the instance itself, which is what makes its cast to
// IniRegistry valid. An instance passed to setRegistry is not cast or swapped for the default.
struct ProcessRegistry {
    std::unique_ptr<Registry> instance;
    bool isDefault = false;
};
ProcessRegistry& processRegistry()
{
    static ProcessRegistry registry;
    return registry;
}
}  // namespace

Registry& registry()
{
    auto& r = processRegistry();
    const QString file = userConfigFolder() + QStringLiteral("/ferlane/registry.ini");
    // The default store follows the configuration folder (tests move it between cases).
    if (!r.instance ||
        (r.isDefault && static_cast<IniRegistry*>(r.instance.get())->fileName() != file)) {
        // This destroys the former instance, so a reference from an earlier call must not be kept
        // across a change of the configuration folder.
        r.instance = std::make_unique<IniRegistry>(file);
        r.isDefault = true;
    }
    return *r.instance;
}

void setRegistry(std::unique_ptr<Registry> registry)
{
    auto& r = processRegistry();
    r.instance = std::move(registry);
    r.isDefault = false;
}

}  // namespace platform

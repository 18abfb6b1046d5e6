/*
 * Digs the version strings and translations out of a PE file held in memory. parseVersionResource
 * walks from the DOS header to the PE header, the section table and the three-level resource
 * directory, then reads the version block as a tree of nodes. Two kinds of address meet on the
 * way: file offsets, and RVAs, which rvaToOffset translates through the sections. Bytes does not
 * check its own reads, so a range has to be proven with has(), or lie within one that was, before
 * it is read.
 */
#include "platform/PeVersionResource.h"

#include <QFile>

namespace platform {

namespace {

constexpr quint32 kRtVersion = 16;
// Checked before reading, because the whole file is loaded into memory.
constexpr qint64 kMaxFileSize = 256ll * 1024 * 1024;

// Bounds-checked little-endian reads over the whole file.
struct Bytes {
    // Only a reference: the array must outlive this object.
    const QByteArray& data;
    bool has(qint64 offset, qint64 size) const
    {
        // Subtracting instead of adding offset and size keeps large values from overflowing. With
        // 10 bytes, offset 8 and size 4 fail because 4 > 2.
        return offset >= 0 && size >= 0 && offset <= data.size() && size <= data.size() - offset;
    }
    quint16 u16(qint64 o) const
    {
        // The uchar casts prevent sign extension; bytes 34 12 give 0x1234.
        return static_cast<quint16>(static_cast<uchar>(data[o]) | (static_cast<uchar>(data[o + 1]) << 8));
    }
    quint32 u32(qint64 o) const { return u16(o) | (static_cast<quint32>(u16(o + 2)) << 16); }
};

struct Section {
    quint32 virtualAddress;
    quint32 virtualSize;
    quint32 rawSize;
    quint32 rawPointer;
};

std::optional<qint64> rvaToOffset(const QList<Section>& sections, quint32 rva)
{
    for (const Section& s : sections) {
        const quint32 span = std::max(s.virtualSize, s.rawSize);
        if (rva >= s.virtualAddress && rva - s.virtualAddress < span) {
            const quint32 delta = rva - s.virtualAddress;
            // Beyond rawSize the section exists only in memory and has no bytes in the file.
            // Otherwise, with virtualAddress 0x1000 and rawPointer 0x400, RVA 0x1010 becomes
            // offset 0x410.
            if (delta >= s.rawSize)
                return std::nullopt;
            return static_cast<qint64>(s.rawPointer) + delta;
        }
    }
    return std::nullopt;
}

// The first entry of a resource directory with the given id (or the first entry at all when
// id is 0). Returns the entry's raw offset field.
std::optional<quint32> directoryEntry(const Bytes& b, qint64 dir, quint32 id)
{
    if (!b.has(dir, 16))
        return std::nullopt;
    const quint32 named = b.u16(dir + 12);
    const quint32 ids = b.u16(dir + 14);
    for (quint32 i = 0; i < named + ids; ++i) {
        const qint64 e = dir + 16 + static_cast<qint64>(i) * 8;
        if (!b.has(e, 8))
            return std::nullopt;
        const quint32 nameField = b.u32(e);
        // A set high bit means the entry is named by a string, so it cannot match a numeric id.
        if (id == 0 || (!(nameField & 0x80000000u) && nameField == id))
            return b.u32(e + 4);
    }
    return std::nullopt;
}

// One node of the version tree: length, value length, type, key, value, children.
struct Node {
    qint64 start = 0;
    qint64 end = 0;
    // Counts bytes for binary values but 16-bit units for strings.
    quint16 valueLength = 0;
    quint16 type = 0;
    QString key;
    qint64 value = 0;
    qint64 children = 0;
};

// Rounds up to a multiple of 4 counted from base, not from the start of the file: offset 9 with
// base 2 gives 10.
qint64 align4(qint64 offset, qint64 base)
{
    return base + ((offset - base + 3) & ~qint64(3));
}

// The caller guarantees that limit lies within the data; as the node's end may not pass it, the
// key loop needs no further checks.
std::optional<Node> readNode(const Bytes& b, qint64 at, qint64 limit, qint64 base)
{
    Node n;
    n.start = at;
    if (at + 6 > limit || !b.has(at, 6))
        return std::nullopt;
    const quint16 length = b.u16(at);
    // The minimum of 6 covers the three header fields and also ensures that childrenOf moves
    // forward with each node.
    if (length < 6 || at + length > limit)
        return std::nullopt;
    n.end = at + length;
    n.valueLength = b.u16(at + 2);
    n.type = b.u16(at + 4);
    qint64 p = at + 6;
    while (p + 2 <= n.end) {
        const quint16 c = b.u16(p);
        p += 2;
        if (c == 0)
            break;
        n.key += QChar(c);
    }
    n.value = align4(p, base);
    return n;
}

QList<Node> childrenOf(const Bytes& b, qint64 from, qint64 end, qint64 base)
{
    QList<Node> list;
    qint64 p = align4(from, base);
    while (p < end) {
        const auto n = readNode(b, p, end, base);
        // A damaged node ends the list, but the ones before it are kept.
        if (!n)
            break;
        list.append(*n);
        p = align4(n->end, base);
    }
    return list;
}

QString readText(const Bytes& b, qint64 at, qint64 end)
{
    QString text;
    for (qint64 p = at; p + 2 <= end; p += 2) {
        const quint16 c = b.u16(p);
        if (c == 0)
            break;
        text += QChar(c);
    }
    return text;
}

}  // namespace

std::optional<QString> VersionResource::value(const QString& key, const QString& name) const
{
    for (const auto& [tableKey, strings] : stringTables) {
        if (tableKey.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // A table without the name does not end the search; a later one with the same key may have
        // it. An empty string means the name is there with no text.
        for (const auto& [n, v] : strings)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return v;
    }
    return std::nullopt;
}

std::optional<VersionResource> parseVersionResource(const QByteArray& data)
{
    const Bytes b{data};
    if (!b.has(0, 0x40) || data[0] != 'M' || data[1] != 'Z')
        return std::nullopt;
    const qint64 pe = b.u32(0x3C);
    // 24 bytes are the 4-byte signature and the 20-byte file header. The explicit length keeps the
    // two zero bytes in the comparison.
    if (!b.has(pe, 24) || data.mid(pe, 4) != QByteArray("PE\0\0", 4))
        return std::nullopt;
    const quint32 sectionCount = b.u16(pe + 6);
    const quint32 optionalSize = b.u16(pe + 20);
    const qint64 opt = pe + 24;
    if (!b.has(opt, optionalSize) || optionalSize < 2)
        return std::nullopt;
    const quint16 magic = b.u16(opt);
    qint64 dirCountAt = 0;
    if (magic == 0x10B)
        dirCountAt = 92;
    else if (magic == 0x20B)
        dirCountAt = 108;
    else
        return std::nullopt;
    // The resource table is the third data directory, so at least three must be present. For magic
    // 0x10B the entries start at 96 and the third lies at 96 + 16 = 112.
    if (optionalSize < dirCountAt + 4 || b.u32(opt + dirCountAt) < 3 ||
        optionalSize < dirCountAt + 4 + 3 * 8)
        return std::nullopt;
    const quint32 resourceRva = b.u32(opt + dirCountAt + 4 + 2 * 8);
    if (resourceRva == 0)
        return std::nullopt;

    QList<Section> sections;
    const qint64 table = opt + optionalSize;
    for (quint32 i = 0; i < sectionCount; ++i) {
        const qint64 s = table + static_cast<qint64>(i) * 40;
        if (!b.has(s, 40))
            return std::nullopt;
        // The file stores the virtual size before the address, hence 12 ahead of 8 to suit the
        // field order of Section.
        sections.append({b.u32(s + 12), b.u32(s + 8), b.u32(s + 16), b.u32(s + 20)});
    }
    const auto root = rvaToOffset(sections, resourceRva);
    if (!root)
        return std::nullopt;

    // Type RT_VERSION, then its first name, then its first language: a data entry.
    qint64 at = *root;
    const quint32 levelIds[2] = {kRtVersion, 0};
    for (int level = 0; level < 2; ++level) {
        const auto entry = directoryEntry(b, at, levelIds[level]);
        if (!entry || !(*entry & 0x80000000u))
            return std::nullopt;
        // The high bit marks a subdirectory; the other 31 bits are an offset from the resource
        // root, not from this directory.
        at = *root + (*entry & 0x7FFFFFFFu);
    }
    {
        const auto entry = directoryEntry(b, at, 0);
        if (!entry || (*entry & 0x80000000u))
            return std::nullopt;
        at = *root + *entry;
    }
    if (!b.has(at, 16))
        return std::nullopt;
    // Unlike the directory offsets, the data entry holds an RVA and needs the section table again.
    const auto blockAt = rvaToOffset(sections, b.u32(at));
    const qint64 blockSize = b.u32(at + 4);
    if (!blockAt || !b.has(*blockAt, blockSize))
        return std::nullopt;

    const qint64 base = *blockAt;
    const qint64 limit = base + blockSize;
    const auto top = readNode(b, base, limit, base);
    if (!top || top->key != QLatin1String("VS_VERSION_INFO"))
        return std::nullopt;

    VersionResource result;
    // The top node's own binary value is skipped by its length in bytes; childrenOf then aligns to
    // the first child.
    for (const Node& info : childrenOf(b, top->value + top->valueLength, top->end, base)) {
        if (info.key == QLatin1String("StringFileInfo")) {
            for (const Node& tableNode : childrenOf(b, info.value, info.end, base)) {
                QList<QPair<QString, QString>> strings;
                for (const Node& s : childrenOf(b, tableNode.value, tableNode.end, base)) {
                    // Twice the unit count, cut at the node's end: a length of 5 allows at most 10
                    // bytes.
                    const qint64 textEnd =
                        std::min(s.end, s.value + static_cast<qint64>(s.valueLength) * 2);
                    strings.append({s.key, s.valueLength ? readText(b, s.value, textEnd) : QString()});
                }
                result.stringTables.append({tableNode.key, strings});
            }
        } else if (info.key == QLatin1String("VarFileInfo")) {
            for (const Node& var : childrenOf(b, info.value, info.end, base)) {
                if (var.key != QLatin1String("Translation"))
                    continue;
                const qint64 end = std::min(var.end, var.value + var.valueLength);
                // A pair takes 4 bytes, so 8 bytes give two and an incomplete rest is dropped.
                for (qint64 p = var.value; p + 4 <= end; p += 4)
                    result.translations.append({b.u16(p), b.u16(p + 2)});
            }
        }
    }
    return result;
}

std::optional<VersionResource> readVersionResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileSize)
        return std::nullopt;
    return parseVersionResource(f.readAll());
}

}  // namespace platform

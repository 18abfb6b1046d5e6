/*
 * Makes the input for the version resource tests in memory, so that no binary file has to be kept.
 * A Resource describes the content, versionInfo turns it into nested nodes, and peFile wraps that
 * block in resource directories and file headers. Nodes are built from the innermost outwards,
 * because a node's length includes its children. Several offsets in peFile are constants that
 * follow from the sizes of the parts before them, so a change to one part means working them out
 * again.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

// Builds a small PE file (one ".rsrc" section) holding a version resource, byte by byte, the
// way the Windows resource compiler lays it out.
namespace pefixture {

struct StringTable {
    QString key;  // "041104B0"
    QList<QPair<QString, QString>> strings;
};

// An empty list leaves out its whole branch of the version block. pe32Plus picks the 64-bit header
// layout.
struct Resource {
    QList<QPair<quint16, quint16>> translations;
    QList<StringTable> tables;
    bool pe32Plus = false;
};

inline void u16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

inline void u32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// Overwrites four bytes in place, so the array must already reach at + 4.
inline void set32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// Pads relative to the start of b. That also holds inside a parent, since children are added at
// multiples of four.
inline void pad4(QByteArray& b)
{
    while (b.size() % 4)
        b.append('\0');
}

// One node: length, value length, type, key, padding, value, padding, children.
inline QByteArray node(const QString& key, const QByteArray& value, quint16 valueLength, quint16 type,
                       const QList<QByteArray>& children)
{
    // Room for the three 16-bit header fields, filled in at the end when the size is known. With
    // the key Translation the header, 11 characters and terminator take 30 bytes, padded to 32
    // before the value.
    QByteArray b(6, '\0');
    for (const QChar c : key)
        u16(b, c.unicode());
    u16(b, 0);
    pad4(b);
    b.append(value);
    for (const QByteArray& child : children) {
        pad4(b);
        b.append(child);
    }
    // The length leaves out the padding after this node, which the parent adds. It has 16 bits, so
    // a node must stay below 64 KiB.
    qToLittleEndian(static_cast<quint16>(b.size()), b.data());
    qToLittleEndian(valueLength, b.data() + 2);
    qToLittleEndian(type, b.data() + 4);
    return b;
}

inline QByteArray versionInfo(const Resource& r)
{
    QByteArray fixed;
    u32(fixed, 0xFEEF04BD);
    u32(fixed, 0x00010000);
    for (int i = 0; i < 11; ++i)
        u32(fixed, 0);
    QList<QByteArray> tables;
    for (const StringTable& t : r.tables) {
        QList<QByteArray> strings;
        for (const auto& [name, text] : t.strings) {
            QByteArray v;
            for (const QChar c : text)
                u16(v, c.unicode());
            u16(v, 0);
            // Text values give their length in UTF-16 units with the terminator, not in bytes:
            // "1.2" gives 4 for 8 bytes.
            strings.append(node(name, v, static_cast<quint16>(text.size() + 1), 1, {}));
        }
        tables.append(node(t.key, {}, 0, 1, strings));
    }
    QList<QByteArray> top;
    if (!r.tables.isEmpty())
        top.append(node(QStringLiteral("StringFileInfo"), {}, 0, 1, tables));
    if (!r.translations.isEmpty()) {
        QByteArray v;
        for (const auto& [lang, cp] : r.translations) {
            u16(v, lang);
            u16(v, cp);
        }
        top.append(node(QStringLiteral("VarFileInfo"), {}, 0, 1,
                        {node(QStringLiteral("Translation"), v, static_cast<quint16>(v.size()), 0, {})}));
    }
    return node(QStringLiteral("VS_VERSION_INFO"), fixed, static_cast<quint16>(fixed.size()), 0, top);
}

// The whole file. The section's raw data starts at 0x200 and is mapped at RVA 0x1000.
inline QByteArray peFile(const Resource& r, bool withVersion = true)
{
    const quint32 rva = 0x1000;
    QByteArray rsrc;
    // Type directory -> name directory -> language directory -> data entry -> block.
    auto directory = [&](quint32 id, quint32 target) {
        // A directory takes 16 bytes plus one entry of 8, so 0x18 in all. The three start at 0,
        // 0x18 and 0x30, the data entry at 0x48 and the block at 0x58.
        for (int i = 0; i < 12; ++i)
            rsrc.append('\0');
        u16(rsrc, 0);
        u16(rsrc, 1);
        u32(rsrc, id);
        u32(rsrc, target);
    };
    // Type 16 is a version resource; 3 gives a sound file without one. The high bit says that the
    // target is another directory, so the language entry, which leads to data, lacks it.
    directory(withVersion ? 16 : 3, 0x80000000u | 0x18);
    directory(1, 0x80000000u | 0x30);
    directory(0x0411, 0x48);
    const QByteArray block = versionInfo(r);
    // The data entry holds an RVA, unlike the directory targets, which count from the section
    // start.
    u32(rsrc, rva + 0x58);
    u32(rsrc, static_cast<quint32>(block.size()));
    u32(rsrc, 0);
    u32(rsrc, 0);
    rsrc.append(block);
    pad4(rsrc);

    QByteArray f(0x40, '\0');
    f[0] = 'M';
    f[1] = 'Z';
    set32(f, 0x3C, 0x40);
    f.append("PE\0\0", 4);
    const quint16 optionalSize = r.pe32Plus ? 240 : 224;
    u16(f, r.pe32Plus ? 0x8664 : 0x14C);
    u16(f, 1);
    u32(f, 0);
    u32(f, 0);
    u32(f, 0);
    u16(f, optionalSize);
    u16(f, 0x0102);
    QByteArray opt(optionalSize, '\0');
    qToLittleEndian<quint16>(r.pe32Plus ? 0x20B : 0x10B, opt.data());
    // Offset of the directory count. Entries of 8 bytes follow it, and the resource directory has
    // index 2.
    const int dirs = r.pe32Plus ? 108 : 92;
    set32(opt, dirs, 16);
    set32(opt, dirs + 4 + 2 * 8, rva);
    set32(opt, dirs + 4 + 2 * 8 + 4, static_cast<quint32>(rsrc.size()));
    f.append(opt);
    QByteArray section(40, '\0');
    memcpy(section.data(), ".rsrc", 5);
    set32(section, 8, static_cast<quint32>(rsrc.size()));
    set32(section, 12, rva);
    set32(section, 16, static_cast<quint32>(rsrc.size()));
    set32(section, 20, 0x200);
    f.append(section);
    // The headers take at most 368 bytes, so the fill size stays positive.
    f.append(QByteArray(0x200 - f.size(), '\0'));
    f.append(rsrc);
    return f;
}

}  // namespace pefixture

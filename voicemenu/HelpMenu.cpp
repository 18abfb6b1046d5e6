/*
 * Turns a help text into topics with titled entries and answers look-ups by 1-based number or by
 * title. Initialize first tries a binary cache beside the help file, accepted only if it carries
 * the file's present size and time; otherwise it parses the text and writes the cache anew.
 * Read_Cache and Parse both fill m_topics, and Find_Special then notes which topics serve
 * Get_MenuHelp and Get_DlgHelp.
 */
#include "voicemenu/HelpMenu.h"

#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitleEnd = QStringLiteral("\r\n\r\n");
// A marker counts only right after an empty line; "[*]" elsewhere is plain text.
const QString kTopicSeparator = QStringLiteral("\r\n\r\n[*]");
const QString kEntrySeparator = QStringLiteral("\r\n\r\n<>");

}  // namespace

HelpMenu& HelpMenu::Global()
{
    static HelpMenu help;
    return help;
}

void HelpMenu::Clear()
{
    m_topics.clear();
    m_menuHelp = 0;
    m_dialogHelp = 0;
    m_error.clear();
}

bool HelpMenu::Initialize()
{
    const QString lang = GlobalDef::g_Lang;
    return Initialize(platform::joinPath(platform::programFolder(),
                                         QStringLiteral("lang\\") + lang + QStringLiteral("\\help.") + lang));
}

bool HelpMenu::Initialize(const QString& help_path)
{
    Clear();
    m_path = help_path;
    const QFileInfo info(help_path);
    if (!info.exists())
        return true;  // no help file: no topics, nothing reported
    // Size and time are taken before the text is read, so a file changed in between no longer
    // matches its cache at the next load.
    const qint64 size = info.size();
    const qint64 mtime = info.lastModified().toMSecsSinceEpoch();
    const QString cache = help_path + QStringLiteral(".bin");
    if (QFileInfo::exists(cache)) {
        const CacheState state = Read_Cache(cache, size, mtime);
        if (state == CacheState::Good) {
            // The cache does not store the numbers of the two special topics, so they are looked
            // up again.
            Find_Special();
            return true;
        }
        // Read_Cache may have added some topics before it gave up.
        Clear();
        // A damaged cache is kept aside before it is written again.
        if (state == CacheState::Damaged) {
            // QFile::rename does not overwrite, so an earlier .broken file has to go first.
            QFile::remove(cache + QStringLiteral(".broken"));
            QFile::rename(cache, cache + QStringLiteral(".broken"));
            GlobalDef::Log(QStringLiteral("vmenu:help: damaged cache kept as ") + cache + QStringLiteral(".broken"));
        }
    }
    QStringList lines;
    if (!TextFile::readLines(help_path, lines)) {
        m_error = QStringLiteral("cannot read ") + help_path;
        return false;
    }
    QString text;
    // Each line gets its CRLF back, because Parse looks for the separators in that form.
    for (const QString& line : lines)
        text += line + kCrLf;
    if (!Parse(text))
        return false;
    // A failed write returns false with m_error set, but the parsed topics stay loaded.
    if (!Write_Cache(cache, size, mtime)) {
        m_error = QStringLiteral("cannot write ") + cache;
        return false;
    }
    return true;
}

bool HelpMenu::Parse(const QString& text)
{
    Clear();
    const QStringList parts = text.split(kTopicSeparator);
    // Part 0 is whatever comes before the first marker and is skipped. The split eats the empty
    // line in front of the next marker, so a topic that is a title alone has none left, and the
    // whole file is refused.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const qsizetype end = part.indexOf(kTitleEnd);
        if (end < 0) {
            m_error = QStringLiteral("help topic %1 has no empty line after its title").arg(i);
            m_topics.clear();
            return false;
        }
        Topic topic;
        topic.title = part.left(end);
        const QStringList entries = part.split(kEntrySeparator);
        for (qsizetype j = 1; j < entries.size(); ++j) {
            const QString& entry = entries[j];
            const qsizetype cut = entry.indexOf(kTitleEnd);
            if (cut < 0) {
                m_error = QStringLiteral("help entry %1 of topic \"%2\" has no empty line after its title")
                              .arg(j)
                              .arg(topic.title);
                m_topics.clear();
                return false;
            }
            // Only one of the two line breaks is passed over: "Entry\r\n\r\nText\r\n" gives the
            // title "Entry" and the text "\r\nText".
            QString body = entry.mid(cut + 2);
            while (body.endsWith(kCrLf))
                body.chop(2);
            topic.titles.append(entry.left(cut));
            topic.texts.append(body);
        }
        m_topics.append(topic);
    }
    Find_Special();
    return true;
}

// A number of 0 means no such topic, which Lookup answers with an empty string. If a title occurs
// twice, the last one wins.
void HelpMenu::Find_Special()
{
    m_menuHelp = 0;
    m_dialogHelp = 0;
    for (int i = 1; i <= Get_TopNum(); ++i) {
        if (m_topics[i - 1].title == kMenuHelp)
            m_menuHelp = i;
        if (m_topics[i - 1].title == kDialogHelp)
            m_dialogHelp = i;
    }
}

// Cache: magic, the help file's size and time, the topic count, then each topic's title,
// entry count and entry titles and texts. A string is its length in UTF-16 units and the units,
// all little-endian. Every count is checked against the bytes left, so a damaged cache cannot
// make us allocate more than its own size.
namespace {

// Reads the cache front to back; each read checks the bytes left before it moves m_pos. It keeps a
// reference, so the byte array must outlive it.
class CacheReader {
public:
    explicit CacheReader(const QByteArray& bytes) : m_bytes(bytes) {}
    bool number(qint64& value)
    {
        if (m_bytes.size() - m_pos < 8)
            return false;
        value = qFromLittleEndian<qint64>(m_bytes.constData() + m_pos);
        m_pos += 8;
        return true;
    }
    bool count(qint64& value)
    {
        // A topic or an entry takes more than one byte, so a count above the bytes left cannot be
        // true.
        return number(value) && value >= 0 && value <= m_bytes.size() - m_pos;
    }
    bool text(QString& value)
    {
        qint64 units = 0;
        // Halving the bytes left, rather than doubling units, avoids an overflow with a huge
        // length. With 10 bytes left, 5 units pass and 6 fail.
        if (!number(units) || units < 0 || units > (m_bytes.size() - m_pos) / 2)
            return false;
        value.resize(units);
        for (qint64 i = 0; i < units; ++i)
            value[i] = QChar(qFromLittleEndian<quint16>(m_bytes.constData() + m_pos + 2 * i));
        m_pos += 2 * units;
        return true;
    }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    const QByteArray& m_bytes;
    qint64 m_pos = 0;
};

void putNumber(QByteArray& out, qint64 value)
{
    char buf[8];
    qToLittleEndian<qint64>(value, buf);
    out.append(buf, 8);
}

void putText(QByteArray& out, const QString& text)
{
    putNumber(out, text.size());
    for (QChar c : text) {
        char buf[2];
        qToLittleEndian<quint16>(c.unicode(), buf);
        out.append(buf, 2);
    }
}

// A change to the layout needs a new value here, or caches in the old layout whose size and time
// still match would be read by the new rules.
constexpr qint64 kCacheMagic = 0x314843454c524546;  // "FERLECH1"

}  // namespace

HelpMenu::CacheState HelpMenu::Read_Cache(const QString& cache, qint64 size, qint64 mtime)
{
    QFile f(cache);
    if (!f.open(QIODevice::ReadOnly))
        return CacheState::Damaged;
    const QByteArray bytes = f.readAll();
    CacheReader in(bytes);
    qint64 magic = 0, cachedSize = 0, cachedTime = 0, topics = 0;
    if (!in.number(magic) || magic != kCacheMagic || !in.number(cachedSize) || !in.number(cachedTime))
        return CacheState::Damaged;
    // Decided before the topics are read, so an outdated cache is simply written over and not kept
    // aside.
    if (cachedSize != size || cachedTime != mtime)
        return CacheState::Stale;
    if (!in.count(topics))
        return CacheState::Damaged;
    for (qint64 i = 0; i < topics; ++i) {
        Topic topic;
        qint64 entries = 0;
        if (!in.text(topic.title) || !in.count(entries))
            return CacheState::Damaged;
        for (qint64 j = 0; j < entries; ++j) {
            QString title, text;
            if (!in.text(title) || !in.text(text))
                return CacheState::Damaged;
            topic.titles.append(title);
            topic.texts.append(text);
        }
        m_topics.append(topic);
    }
    // Bytes left over after the last topic also count as damage.
    return in.atEnd() ? CacheState::Good : CacheState::Damaged;
}

// The fields must go out in the order in which Read_Cache takes them in.
bool HelpMenu::Write_Cache(const QString& cache, qint64 size, qint64 mtime)
{
    QByteArray bytes;
    putNumber(bytes, kCacheMagic);
    putNumber(bytes, size);
    putNumber(bytes, mtime);
    putNumber(bytes, m_topics.size());
    for (const Topic& topic : m_topics) {
        putText(bytes, topic.title);
        putNumber(bytes, topic.titles.size());
        for (qsizetype j = 0; j < topic.titles.size(); ++j) {
            putText(bytes, topic.titles[j]);
            putText(bytes, topic.texts[j]);
        }
    }
    return platform::writeFileAtomically(cache, bytes);
}

QString HelpMenu::Get_Top(int top_idx) const
{
    return top_idx >= 1 && top_idx <= Get_TopNum() ? m_topics[top_idx - 1].title : QString();
}

void HelpMenu::Get_Tops(QStringList& tops) const
{
    tops.clear();
    if (m_topics.isEmpty())
        return;
    // The blank in slot 0 lets topic numbers serve as list indices; without topics the list stays
    // wholly empty.
    tops.append(QString());
    for (const Topic& topic : m_topics)
        tops.append(topic.title);
}

void HelpMenu::Get_Subs(int top_idx, QStringList& subs) const
{
    subs.clear();
    if (top_idx < 1 || top_idx > Get_TopNum() || m_topics[top_idx - 1].titles.isEmpty())
        return;
    subs.append(QString());
    subs += m_topics[top_idx - 1].titles;
}

QString HelpMenu::Get_Text(int top_idx, int sub_idx) const
{
    if (top_idx < 1 || top_idx > Get_TopNum())
        return QString();
    const Topic& topic = m_topics[top_idx - 1];
    return sub_idx >= 1 && sub_idx <= topic.texts.size() ? topic.texts[sub_idx - 1] : QString();
}

// The match is exact and case-sensitive, and the first entry with this title wins. Titles and
// texts are filled in pairs, so j fits both lists.
QString HelpMenu::Lookup(int topic, const QString& title) const
{
    if (topic < 1 || topic > Get_TopNum())
        return QString();
    const Topic& t = m_topics[topic - 1];
    const qsizetype j = t.titles.indexOf(title);
    return j < 0 ? QString() : t.texts[j];
}

QString HelpMenu::Get_MenuHelp(const QString& menu_title) const
{
    return Lookup(m_menuHelp, menu_title);
}

QString HelpMenu::Get_DlgHelp(const QString& dlg_title) const
{
    return Lookup(m_dialogHelp, dlg_title);
}

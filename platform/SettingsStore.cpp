/*
 * Keeps each application's settings in an INI file of its own, read on first use and answered from
 * memory afterwards. A change edits the cached copy and then rewrites the whole file, or only
 * marks it while writes are held. Holds are counted, and releasing the last one writes the marked
 * files; SettingsWriteBatch ties such a hold to a scope. settingsStore() supplies the shared
 * store, building the default one when none is set.
 */
#include "platform/SettingsStore.h"

#include "platform/AtomicFile.h"
#include "platform/PercentEscape.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// Names and values are written percent-escaped wherever a character would change how the
// line reads back: the structural characters of the format, controls, and blanks at either
// end of a name.
bool mustEscape(QChar c, bool isName, bool atEdge)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || u == u'%')
        return true;
    // Values need less escaping than names, since load splits at the first "=" and takes the rest
    // as it is: the value "a=b" under "k" is written "k=a=b" and reads back whole.
    if (isName && (u == u'[' || u == u']' || u == u'=' || u == u';' || u == u'#'))
        return true;
    return isName && atEdge && u == u' ';
}

QString escape(const QString& text, bool isName)
{
    return percentEscape(text, [&](qsizetype i, QChar c) {
        return mustEscape(c, isName, i == 0 || i == text.size() - 1);
    });
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// The cached content of one file, with sections and values in file order. A pointer from find()
// holds only until a section is added or removed, as the list may move its elements.
struct IniSettingsStore::AppFile {
    struct Section {
        QString name;
        QList<QPair<QString, QString>> values;
    };
    QString app;
    QList<Section> sections;
    bool unsaved = false;  // changed while writes are held

    Section* find(const QString& name)
    {
        for (Section& s : sections)
            if (sameName(s.name, name))
                return &s;
        return nullptr;
    }
};

IniSettingsStore::IniSettingsStore(QString configFolder) : m_folder(std::move(configFolder)) {}
IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::fileName(const QString& app) const
{
    return m_folder + QLatin1Char('/') + app + QLatin1Char('/') + app + QStringLiteral(".ini");
}

// Application names are matched exactly, unlike sections and keys, because the name also forms the
// file path. An application without a file gets an empty entry, which is cached too. Later changes
// to the file by others are not noticed.
IniSettingsStore::AppFile& IniSettingsStore::load(const QString& app)
{
    for (const auto& f : m_files)
        if (f->app == app)
            return *f;
    auto file = std::make_shared<AppFile>();
    file->app = app;
    QFile in(fileName(app));
    if (in.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = in.readAll().split('\n');
        AppFile::Section* current = nullptr;
        for (QByteArray raw : lines) {
            if (raw.endsWith('\r'))
                raw.chop(1);
            const QString line = QString::fromUtf8(raw);
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
                continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                const QString name = percentUnescape(line.mid(1, line.size() - 2));
                // A heading that repeats, in whatever case, continues the first section of that
                // name. Repeated keys within it are all kept, and getSetting returns the first.
                current = file->find(name);
                if (!current) {
                    file->sections.append({name, {}});
                    current = &file->sections.last();
                }
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (!current || eq < 0)
                continue;  // not ours to interpret; dropped at the next save
            current->values.append({percentUnescape(line.left(eq)), percentUnescape(line.mid(eq + 1))});
        }
    }
    // The list holds pointers, so the returned reference stays good when other applications are
    // loaded later.
    m_files.append(file);
    return *file;
}

bool IniSettingsStore::save(AppFile& file)
{
    // While a hold is open, true says only that the change is in memory and marked for writing.
    if (m_held > 0) {
        file.unsaved = true;
        return true;
    }
    return write(file);
}

bool IniSettingsStore::write(AppFile& file)
{
    file.unsaved = false;
    ++m_writes;
    QString text;
    for (const AppFile::Section& s : file.sections) {
        // A section without values is left out, so one whose last key was deleted is gone at the
        // next load.
        if (s.values.isEmpty())
            continue;
        text += QLatin1Char('[') + escape(s.name, true) + QStringLiteral("]\n");
        for (const auto& [key, value] : s.values)
            text += escape(key, true) + QLatin1Char('=') + escape(value, false) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    const QString path = fileName(file.app);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFileAtomically(path, text.toUtf8());
}

QString IniSettingsStore::getSetting(const QString& app, const QString& section,
                                     const QString& key, const QString& defaultValue)
{
    AppFile& file = load(app);
    if (const AppFile::Section* s = file.find(section))
        for (const auto& [k, v] : s->values)
            if (sameName(k, key))
                return v;
    return defaultValue;
}

bool IniSettingsStore::saveSetting(const QString& app, const QString& section, const QString& key,
                                   const QString& value)
{
    AppFile& file = load(app);
    // Lets a failed save be undone, so memory does not claim a setting the file lacks. Qt's lists
    // share their data until changed, which keeps the copy cheap.
    const AppFile before = file;
    AppFile::Section* s = file.find(section);
    if (!s) {
        file.sections.append({section, {}});
        s = &file.sections.last();
    }
    bool found = false;
    for (auto& [k, v] : s->values) {
        if (sameName(k, key)) {
            v = value;
            found = true;
            break;
        }
    }
    if (!found)
        s->values.append({key, value});
    if (save(file))
        return true;
    file = before;
    return false;
}

bool IniSettingsStore::deleteSetting(const QString& app, const QString& section, const QString& key)
{
    AppFile& file = load(app);
    const AppFile before = file;
    bool changed = false;
    for (qsizetype i = 0; i < file.sections.size(); ++i) {
        AppFile::Section& s = file.sections[i];
        if (!sameName(s.name, section))
            continue;
        // An empty key stands for the whole section.
        if (key.isEmpty()) {
            file.sections.removeAt(i);
            changed = true;
            break;
        }
        // Removes every spelling of the key. If the file held "Size=1" and "size=2", dropping just
        // the first would bring the second to light.
        changed = s.values.removeIf([&](const auto& kv) { return sameName(kv.first, key); }) > 0;
        break;
    }
    // Deleting something that is not there succeeds without a write.
    if (!changed || save(file))
        return true;
    file = before;
    return false;
}

QList<QPair<QString, QString>> IniSettingsStore::getAllSettings(const QString& app,
                                                                const QString& section)
{
    if (const AppFile::Section* s = load(app).find(section))
        return s->values;
    return {};
}

void IniSettingsStore::holdWrites()
{
    ++m_held;
}

void IniSettingsStore::releaseWrites()
{
    // A release without a hold is ignored. With two holds open, the first release only lowers the
    // count to 1 and the second goes on to write.
    if (m_held == 0 || --m_held > 0)
        return;
    // Each marked file is written once, however many changes were made during the hold.
    for (const auto& f : m_files)
        if (f->unsaved)
            write(*f);
}

SettingsWriteBatch::SettingsWriteBatch()
{
    settingsStore().holdWrites();
}

SettingsWriteBatch::~SettingsWriteBatch()
{
    // The store is looked up again here, so it must not be replaced while a batch is alive, or the
    // hold and its release would reach different stores.
    settingsStore().releaseWrites();
}

QString userConfigFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path counts as unset, so the folder does not depend on the current directory.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

namespace {
std::unique_ptr<SettingsStore>& storeSlot()
{
    static std::unique_ptr<SettingsStore> store;
    return store;
}
}  // namespace

SettingsStore& settingsStore()
{
    auto& slot = storeSlot();
    // The configuration folder is read only when the store is built; a later change of
    // XDG_CONFIG_HOME takes effect once setSettingsStore has been given null.
    if (!slot)
        slot = std::make_unique<IniSettingsStore>(userConfigFolder());
    return *slot;
}

void setSettingsStore(std::unique_ptr<SettingsStore> store)
{
    storeSlot() = std::move(store);
}

}  // namespace platform

#include "core/CStringTable.h"

#include "core/GlobalDef.h"
#include "core/TextFile.h"
#include "data/names/CaptionEntries.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/UserLocale.h"

#include <QFileInfo>

namespace {
const QString kApp = QStringLiteral("ferlane");
const QString kConfig = QStringLiteral("Config");
const QString kDefaultFont = QStringLiteral("MS UI Gothic");
constexpr char16_t kMarkChars[8] = {u'〈', u'〉', u'《', u'》', u'〔', u'〕', u'［', u'］'};
}  // namespace

QString CStringTable::CaptionFile(const QString& lang)
{
    return QStringLiteral("lang\\%1\\caption.%1").arg(lang);
}

void CStringTable::ExitInstance()
{
    m_entries.clear();
    m_lang.clear();
    m_fontName.clear();
}

bool CStringTable::InitInstance()
{
    m_regexp.setIgnoreCase(true);
    m_regexp.setGlobal(true);
    ExitInstance();
    m_langOS = QStringLiteral("ja");
    m_lang = platform::userDefaultLanguageId() == QLatin1String("0411") ? QStringLiteral("ja")
                                                                         : QStringLiteral("en");
    for (char16_t c : kMarkChars)
        m_entries.append(QString(QChar(c)));

    platform::SettingsStore& store = platform::settingsStore();
    if (!store.getSetting(kApp, kConfig, QStringLiteral("Lang")).isEmpty())
        store.deleteSetting(kApp, kConfig, QStringLiteral("Lang"));
    m_fontName = store.getSetting(kApp, kConfig, QStringLiteral("FontName"), kDefaultFont);

    const QString file = platform::joinPath(platform::programFolder(), CaptionFile(m_lang));
    QStringList lines;
    if (!QFileInfo::exists(file) || !TextFile::readLines(file, lines))
        return false;
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (m_entries.size() == kMaxEntries) {
            ExitInstance();
            return false;
        }
        QString entry = line;
        entry.replace(QLatin1String("\\r"), QLatin1String("\r\n"));
        m_entries.append(entry);
    }
    return true;
}

QString CStringTable::Get_(int index) const
{
    if (index < 1 || index > m_entries.size())
        return QString();
    return m_entries.at(index - 1);
}

QString CStringTable::Get_AtFocus(int index, int kind)
{
    return Get_AtFocus2(Get_(index), kind);
}

QString CStringTable::Get_AtFocus2(const QString& caption, int kind)
{
    const QString kindWord = kind >= Button && kind <= CheckBox ? Get_(Caption::ButtonWord + kind - Button) : QString();
    m_regexp.setPattern(QStringLiteral("^([^(]+)(\\(&([A-Z])\\)){0,1}$"));
    const QList<VbMatch> matches = m_regexp.Execute(caption);
    if (matches.isEmpty())
        return caption + kindWord + Get_(Caption::PartSeparator);
    const QStringList& sub = matches.first().SubMatches;
    const QString label = sub.value(0);
    const QString key = sub.value(2);
    return label + kindWord + QLatin1Char(' ') + key + Get_(Caption::PartSeparator);
}

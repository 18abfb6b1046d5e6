/*
 * Turns the bytes of one stored registry value into a QVariant and back, and writes the key trees
 * that tie a file extension to a program. The object carries an address of root key, key path and
 * value name, which the calls on keys and values use as it stands. Value records the type it found
 * in m_valueType and SetValue picks its encoding by that field, so a read influences the next
 * write. The two association builders move the address from key to key and store each text through
 * SetValue, without putting the caller's address back.
 */
#include "core/CRegistry.h"

#include "core/Cp932.h"
#include "platform/Registry.h"

#include <QtEndian>

namespace {

// Two "%" that are not side by side.
bool holdsEnvironmentReference(const QString& text)
{
    // The second search starts two places on, which skips a "%" directly after the first: "%TEMP%"
    // finds its second sign at 5 and gives true, "50%%" gives false.
    const qsizetype first = text.indexOf(QLatin1Char('%'));
    return first >= 0 && text.indexOf(QLatin1Char('%'), first + 2) >= 0;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

bool CRegistry::KeyExists() const
{
    return platform::registry().keyExists(m_classKey, m_sectionKey);
}

bool CRegistry::CreateKey()
{
    return platform::registry().createKey(m_classKey, m_sectionKey);
}

bool CRegistry::DeleteKey()
{
    return platform::registry().deleteKey(m_classKey, m_sectionKey);
}

bool CRegistry::DeleteValue()
{
    return platform::registry().deleteValue(m_classKey, m_sectionKey, m_valueKey);
}

// Each round moves i to the closing sign or past it, so the loop ends. With HOME set and NOPE
// unset, "%NOPE%HOME%" first yields "%NOPE"; the sign at 5 then opens "%HOME%" and its value
// follows.
QString CRegistry::ExpandEnvironment(const QString& text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('%'), open + 1);
        if (open < 0 || close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        const QString name = text.mid(open + 1, close - open - 1);
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            out += qEnvironmentVariable(name.toLocal8Bit().constData());
            i = close + 1;
        } else {
            // Unknown: the "%" stays and the second one may open the next reference.
            out += text.mid(open, close - open);
            i = close;
        }
    }
    return out;
}

QVariant CRegistry::Value()
{
    const auto stored = platform::registry().queryValue(m_classKey, m_sectionKey, m_valueKey);
    if (!stored)
        return m_default;
    // Set only when a value was found, even if its data then proves too short; a missing value
    // leaves the former type for SetValue.
    m_valueType = static_cast<int>(stored->type);
    const QByteArray& data = stored->data;
    switch (stored->type) {
    case REG_SZ:
    case REG_MULTI_SZ:
    case REG_EXPAND_SZ: {
        // The stored bytes without the last one, the terminating NUL.
        const QString text = data.isEmpty() ? QString() : Cp932::decode(data.left(data.size() - 1));
        return stored->type == REG_EXPAND_SZ ? ExpandEnvironment(text) : text;
    }
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
        if (data.size() < 4)
            return m_default;
        const qint32 v = qFromLittleEndian<qint32>(data.constData());
        if (stored->type == REG_DWORD)
            return v;
        // The bytes 00 00 00 01 were read as 0x01000000; swapping them gives 1.
        return static_cast<qint32>(qbswap(static_cast<quint32>(v)));
    }
    default:
        return data;
    }
}

void CRegistry::SetValue(const QVariant& v)
{
    platform::Registry& reg = platform::registry();
    // The key is created before type and value are checked, so it appears even when the value is
    // then refused.
    if (!reg.createKey(m_classKey, m_sectionKey))
        return;
    platform::RegistryValue value;
    switch (m_valueType) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        const QString text = v.toString();
        // The text decides between the two types, whichever of them m_valueType holds:
        // "%TEMP%\log" becomes REG_EXPAND_SZ and Value expands it on reading, while a text with a
        // single "%" stays REG_SZ.
        value.type = holdsEnvironmentReference(text) ? REG_EXPAND_SZ : REG_SZ;
        value.data = Cp932::encode(text);
        // Value drops the last stored byte, so without this NUL the text would lose its end.
        value.data.append('\0');
        break;
    }
    case REG_BINARY:
        if (v.typeId() != QMetaType::QByteArray)
            return;
        value.type = REG_BINARY;
        value.data = v.toByteArray();
        break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
        const int id = v.typeId();
        // Only 16-bit and 32-bit integers pass; bool, 64-bit, floating and text variants are
        // refused even where they could be converted.
        if (id != QMetaType::Int && id != QMetaType::Short && id != QMetaType::UInt &&
            id != QMetaType::UShort)
            return;
        char bytes[4];
        // Going through 64 bits keeps an unsigned value's pattern: 4294967295 is stored as FF FF
        // FF FF, which Value reads back as -1. Both DWORD types are written little-endian, hence
        // REG_DWORD below.
        qToLittleEndian(static_cast<qint32>(v.toLongLong()), bytes);
        value.type = REG_DWORD;
        value.data = QByteArray(bytes, 4);
        break;
    }
    // A new object starts at REG_NONE and lands here: it needs SetValueType or a successful Value
    // before it can store anything.
    default:
        return;
    }
    reg.setValue(m_classKey, m_sectionKey, m_valueKey, value);
}

namespace {

// Names at indices 1..count, index 0 empty; nothing at all for none or a missing key.
void numberedNames(const std::optional<QStringList>& names, QStringList& out, int& count)
{
    out.clear();
    count = names ? static_cast<int>(names->size()) : 0;
    if (count == 0)
        return;
    out.append(QString());
    for (const QString& n : *names)
        out.append(Cp932::roundTrip(n));
}

}  // namespace

bool CRegistry::EnumerateValues(QStringList& sKeyNames, int& iKeyCount) const
{
    numberedNames(platform::registry().valueNames(m_classKey, m_sectionKey), sKeyNames, iKeyCount);
    return true;
}

bool CRegistry::EnumerateSections(QStringList& sSect, int& iSectCount) const
{
    numberedNames(platform::registry().subKeyNames(m_classKey, m_sectionKey), sSect, iSectCount);
    return true;
}

void CRegistry::CreateEXEAssociation(const QString& sExePath, const QString& sClassName,
                                     const QString& sClassDescription, const QString& sAssociation,
                                     const QString& sOpenMenuText, bool bSupportPrint,
                                     const QString& sPrintMenuText, bool bSupportNew,
                                     const QString& sNewMenuText, bool bSupportInstall,
                                     const QString& sInstallMenuText, int lDefaultIconIndex)
{
    QString exe = sExePath.trimmed();
    if (!exe.startsWith(QLatin1Char('"')))
        exe.prepend(QLatin1Char('"'));
    // The size test covers an empty path: the lone opening quote also counts as an ending one, yet
    // a second is needed to close the pair.
    if (!exe.endsWith(QLatin1Char('"')) || exe.size() == 1)
        exe.append(QLatin1Char('"'));

    // REG_SZ leads SetValue into its text branch, and the empty name addresses the unnamed value
    // of each key.
    m_classKey = HKEY_CLASSES_ROOT;
    m_valueType = REG_SZ;
    m_valueKey.clear();
    auto write = [this](const QString& key, const QString& text) {
        m_sectionKey = key;
        SetValue(text);
    };
    const QString shell = sClassName + QStringLiteral("\\shell\\");
    const QString arg = quoted(QStringLiteral("%1"));
    write(QLatin1Char('.') + sAssociation, sClassName);
    write(sClassName, sClassDescription);
    write(shell + QStringLiteral("open"), sOpenMenuText.isEmpty() ? QStringLiteral("&Open") : sOpenMenuText);
    write(shell + QStringLiteral("open\\command"), exe + QLatin1Char(' ') + arg);
    if (bSupportPrint) {
        write(shell + QStringLiteral("print"), sPrintMenuText.isEmpty() ? QStringLiteral("&Print") : sPrintMenuText);
        write(shell + QStringLiteral("print\\command"), exe + QStringLiteral(" /p ") + arg);
    }
    if (bSupportInstall) {
        write(shell + QStringLiteral("add"),
              sInstallMenuText.isEmpty() ? QStringLiteral("&Install ") + sAssociation : sInstallMenuText);
        write(shell + QStringLiteral("add\\command"), exe + QStringLiteral(" /a ") + arg);
    }
    if (bSupportNew) {
        write(shell + QStringLiteral("new"), sNewMenuText.isEmpty() ? QStringLiteral("&New") : sNewMenuText);
        write(shell + QStringLiteral("new\\command"), exe + QStringLiteral(" /n ") + arg);
    }
    if (lDefaultIconIndex > -1)
        write(sClassName + QStringLiteral("\\DefaultIcon"), exe + QLatin1Char(',') + QString::number(lDefaultIconIndex));
}

// Works under the root key already set, which after CreateEXEAssociation is HKEY_CLASSES_ROOT, and
// adds verbs only to a class key that exists. A list whose size is no multiple of three is ignored
// as a whole; six items give two verbs, at i = 0 and i = 3.
void CRegistry::CreateAdditionalEXEAssociations(const QString& sClassName, const QVariantList& vItems)
{
    if (vItems.size() % 3 != 0)
        return;
    m_sectionKey = sClassName;
    if (!KeyExists())
        return;
    for (qsizetype i = 0; i + 2 < vItems.size(); i += 3) {
        const QString verbKey = sClassName + QStringLiteral("\\shell\\") + vItems[i].toString();
        m_valueType = REG_SZ;
        m_valueKey.clear();
        m_sectionKey = verbKey;
        SetValue(vItems[i + 1].toString());
        m_sectionKey = verbKey + QStringLiteral("\\command");
        m_valueKey.clear();
        SetValue(vItems[i + 2].toString());
    }
}

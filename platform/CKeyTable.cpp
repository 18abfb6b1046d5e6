/*
 * Translates between key names and virtual-key codes by searching one list, and turns the result
 * into key strokes. The list starts empty, so InitInstance has to run before any lookup; until
 * then every name gives 0 and every code an empty string. A key text is split at "+" and looked up
 * part by part, which feeds Emit_Command, while Emit_Command2 takes its code directly and needs no
 * table.
 */
#include "platform/CKeyTable.h"

#include "platform/KeySender.h"

#include <QStringList>

namespace {

constexpr quint32 kCtrl = platform::Vk::Control;
constexpr quint32 kShift = platform::Vk::Shift;
constexpr quint32 kAlt = platform::Vk::Menu;
constexpr quint32 kLeftWindows = platform::Vk::LWin;

}  // namespace

void CKeyTable::InitInstance()
{
    // Starting from an empty list lets a second call rebuild the table instead of doubling it.
    m_keys.clear();
    m_keys.append({kCtrl, QStringLiteral("CTRL")});
    m_keys.append({kShift, QStringLiteral("SHIFT")});
    m_keys.append({kAlt, QStringLiteral("ALT")});
    m_keys.append({platform::Vk::Pause, QStringLiteral("PAUSE")});
    for (char c = 'A'; c <= 'Z'; ++c)
        m_keys.append({static_cast<quint32>(c), QString(QLatin1Char(c))});
    // F1 is the base: f = 1 gives F1 itself, f = 12 gives F1 + 11.
    for (int f = 1; f <= 12; ++f)
        m_keys.append({static_cast<quint32>(platform::Vk::F1 - 1 + f), QStringLiteral("F") + QString::number(f)});
    for (char c = '0'; c <= '9'; ++c)
        m_keys.append({static_cast<quint32>(c), QString(QLatin1Char(c))});
}

quint32 CKeyTable::Get_VtKey(const QString& command) const
{
    const QString name = command.toUpper();
    for (const Key& k : m_keys)
        if (k.name == name)
            return k.code;
    // Get_VtKeys takes 0 as "unknown", so no entry may have that code.
    return 0;
}

QString CKeyTable::Get_Command(quint32 vt_key) const
{
    for (const Key& k : m_keys)
        if (k.code == vt_key)
            return k.name;
    return QString();
}

bool CKeyTable::Get_VtKeys(const QString& command, int& num, QList<quint32>& vt_keys) const
{
    if (command.isEmpty())
        return false;
    // A trailing or doubled "+" leaves an empty part, which matches no name: "CTRL+" fails after
    // CTRL was stored.
    const QStringList parts = command.split(QLatin1Char('+'));
    for (const QString& part : parts) {
        const quint32 code = Get_VtKey(part);
        if (code == 0)
            return false;
        ++num;
        vt_keys.resize(num);
        vt_keys[num - 1] = code;
    }
    return true;
}

QString CKeyTable::Get_Commands(int num, const QList<quint32>& vt_key) const
{
    QString text;
    for (int i = 0; i < num && i < vt_key.size(); ++i) {
        const QString name = Get_Command(vt_key[i]);
        text += (name.isEmpty() ? QStringLiteral("??") : name) + QLatin1Char('+');
    }
    // Drops the "+" after the last name ("CTRL+A+" becomes "CTRL+A"); with no codes there is
    // nothing to cut.
    text.chop(1);
    return text;
}

QString CKeyTable::Get_Commands2(bool ctrl, bool Shift, bool Alt, quint32 vt_key) const
{
    QString text;
    if (ctrl)
        text += QStringLiteral("CTRL+");
    if (Shift)
        text += QStringLiteral("SHIFT+");
    if (Alt)
        text += QStringLiteral("ALT+");
    const QString name = Get_Command(vt_key);
    return text + (name.isEmpty() ? QStringLiteral("??") : name);
}

void CKeyTable::Emit_Command(const QString& command) const
{
    int num = 0;
    QList<quint32> codes;
    // The whole text is resolved before the first Send, so an unknown name late in it leaves no
    // key held down.
    if (!Get_VtKeys(command, num, codes))
        return;
    platform::KeySender& sender = platform::keySender();
    for (quint32 code : codes)
        sender.Send(code, true);
    for (auto it = codes.crbegin(); it != codes.crend(); ++it)
        sender.Send(*it, false);
}

void CKeyTable::Emit_Command2(quint32 vt_key, bool ctrl, bool Shift, bool Alt, bool win)
{
    platform::KeySender& sender = platform::keySender();
    if (ctrl)
        sender.Send(kCtrl, true);
    if (Shift)
        sender.Send(kShift, true);
    if (Alt)
        sender.Send(kAlt, true);
    if (win)
        sender.Send(kLeftWindows, true);
    sender.Send(vt_key, true);
    sender.Send(vt_key, false);
    if (win)
        sender.Send(kLeftWindows, false);
    if (Alt)
        sender.Send(kAlt, false);
    if (Shift)
        sender.Send(kShift, false);
    if (ctrl)
        sender.Send(kCtrl, false);
}

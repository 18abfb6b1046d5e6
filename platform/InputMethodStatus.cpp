#include "platform/InputMethodStatus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

namespace platform {

namespace {

const QString kEngineInterface = QStringLiteral("org.freedesktop.IBus.Engine");
// A property's check state when it is the chosen item of a menu of modes.
constexpr quint32 kChecked = 1;

struct ModeKey {
    const char* key;
    bool open;
    quint32 conversion;
};

// The mode properties of the Japanese engines: anthy's "InputMode.*", mozc's "CompositionMode.*".
const ModeKey kModes[] = {
    {"InputMode.Hiragana", true, InputMethodMode::Native | InputMethodMode::FullShape},
    {"InputMode.Katakana", true, InputMethodMode::Native | InputMethodMode::Katakana | InputMethodMode::FullShape},
    {"InputMode.HalfWidthKatakana", true, InputMethodMode::Native | InputMethodMode::Katakana},
    {"InputMode.WideLatin", true, InputMethodMode::FullShape},
    {"InputMode.Latin", false, 0},
    {"CompositionMode.Hiragana", true, InputMethodMode::Native | InputMethodMode::FullShape},
    {"CompositionMode.FullKatakana", true,
     InputMethodMode::Native | InputMethodMode::Katakana | InputMethodMode::FullShape},
    {"CompositionMode.HalfKatakana", true, InputMethodMode::Native | InputMethodMode::Katakana},
    {"CompositionMode.FullASCII", true, InputMethodMode::FullShape},
    {"CompositionMode.HalfASCII", true, 0},
    {"CompositionMode.Direct", false, 0},
};

// fcitx5's panel signals and its controller.
const QString kPanelInterface = QStringLiteral("org.kde.kimpanel.inputmethod");
const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");

// The mode symbols of the Japanese input methods of fcitx5 (anthy, mozc) on the current input
// method's property; its Latin modes are the method switched off, as anthy's Latin is for ibus.
struct PanelMode {
    const char16_t* symbol;
    bool open;
    quint32 conversion;
};
const PanelMode kPanelModes[] = {
    {u"あ", true, InputMethodMode::Native | InputMethodMode::FullShape},
    {u"ア", true, InputMethodMode::Native | InputMethodMode::Katakana | InputMethodMode::FullShape},
    {u"_ｱ", true, InputMethodMode::Native | InputMethodMode::Katakana},
    {u"ｱ", true, InputMethodMode::Native | InputMethodMode::Katakana},
    {u"Ａ", true, InputMethodMode::FullShape},
    {u"_A", false, 0},
    {u"A", false, 0},
};

// The address of the ibus bus of this display: $IBUS_ADDRESS, else the file the daemon leaves
// in the user's configuration folder, named by the machine and the display.
QString ibusAddress()
{
    const QString fromEnvironment = qEnvironmentVariable("IBUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QString();
    QString host = display.section(QLatin1Char(':'), 0, 0);
    if (host.isEmpty())
        host = QStringLiteral("unix");
    const QString number = display.section(QLatin1Char(':'), 1).section(QLatin1Char('.'), 0, 0);
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    const QString name = QString::fromLatin1(QDBusConnection::localMachineId()) + QLatin1Char('-') + host
                         + QLatin1Char('-') + number;
    QFile file(config + QStringLiteral("/ibus/bus/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A few short lines; a file of another kind is not read past a small bound.
    for (int i = 0; i < 64 && !file.atEnd(); ++i) {
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        if (line.startsWith(QLatin1String("IBUS_ADDRESS=")))
            return line.mid(13);
    }
    return QString();
}

}  // namespace

InputMethodStatus& InputMethodStatus::Instance()
{
    static InputMethodStatus status;
    return status;
}

void InputMethodStatus::Start()
{
    if (m_started)
        return;
    m_started = true;
    // The input-method plugin starts a context at every move of the focus object.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusObjectChanged, this, [this] { m_focusMoved = true; });
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        session.connect(QString(), QString(), kPanelInterface, QStringLiteral("RegisterProperties"), this,
                        SLOT(onPanelProperties(QStringList)));
        session.connect(QString(), QString(), kPanelInterface, QStringLiteral("UpdateProperty"), this,
                        SLOT(onPanelProperty(QString)));
    }
    const QString address = ibusAddress();
    if (address.isEmpty())
        return;
    m_bus = QDBusConnection::connectToBus(address, QStringLiteral("ferlane-input-method"));
    if (!m_bus.isConnected())
        return;
    m_bus.connect(QString(), QString(), kEngineInterface, QStringLiteral("RegisterProperties"), this,
                  SLOT(onProperties(QDBusMessage)));
    m_bus.connect(QString(), QString(), kEngineInterface, QStringLiteral("UpdateProperty"), this,
                  SLOT(onProperty(QDBusMessage)));
    m_bus.connect(QString(), QString(), QStringLiteral("org.freedesktop.IBus"), QStringLiteral("GlobalEngineChanged"),
                  this, SLOT(onEngineChanged(QDBusMessage)));
}

bool InputMethodStatus::ModeOfProperty(const QString& key, quint32 state, InputMethodMode& mode, bool& romaji)
{
    if (state != kChecked)
        return false;
    for (const ModeKey& m : kModes) {
        if (key == QLatin1String(m.key)) {
            mode.open = m.open;
            mode.conversion = m.conversion;
            return true;
        }
    }
    if (key == QLatin1String("TypingMode.Romaji")) {
        romaji = true;
        return true;
    }
    if (key == QLatin1String("TypingMode.Kana") || key == QLatin1String("TypingMode.ThumbShift")) {
        romaji = false;
        return true;
    }
    return false;
}

bool InputMethodStatus::ModeOfPanelProperty(const QString& property, InputMethodMode& mode)
{
    // key:label:icon:hint:extra; only the key and the icon are free of the labels' words.
    const QStringList fields = property.split(QLatin1Char(':'));
    if (fields.size() < 5 || fields[0] != QLatin1String("/Fcitx/im"))
        return false;
    if (fields[2].startsWith(QLatin1String("input-keyboard"))) {
        mode = InputMethodMode();
        return true;
    }
    const QString extra = fields.last();
    const qsizetype at = extra.indexOf(QLatin1String("label="));
    if (at < 0)
        return false;
    const QString symbol = extra.mid(at + 6).section(QLatin1Char(','), 0, 0);
    for (const PanelMode& m : kPanelModes) {
        if (symbol == QStringView(m.symbol)) {
            mode.open = m.open;
            mode.conversion = m.conversion;
            return true;
        }
    }
    return false;
}

void InputMethodStatus::applyPanelProperty(const QString& property, InputMethodChange why)
{
    InputMethodMode mode;
    if (!ModeOfPanelProperty(property, mode))
        return;
    m_fcitx = true;
    m_romaji = true;
    apply(mode, why);
}

void InputMethodStatus::onPanelProperties(const QStringList& properties)
{
    // fcitx5 registers every property anew both when a context takes the focus and when the
    // user picks a new mode in the focused one: only the first registration after our focus
    // moved is a context's remembered state.
    const InputMethodChange why = m_focusMoved ? InputMethodChange::ContextStart : InputMethodChange::User;
    m_focusMoved = false;
    for (const QString& property : properties)
        applyPanelProperty(property, why);
}

void InputMethodStatus::onPanelProperty(const QString& property)
{
    applyPanelProperty(property, InputMethodChange::User);
}

// An IBusProperty: (s a{sv} s u v s v b b u v) and, since ibus 1.5, a symbol (v); its
// sub-properties are an IBusPropList (s a{sv} av) of properties.
void InputMethodStatus::readProperty(const QDBusArgument& argument, int depth, InputMethodChange why)
{
    QString typeName;
    QVariantMap attachments;
    QString key;
    quint32 type = 0;
    QDBusVariant label;
    QString icon;
    QDBusVariant tooltip;
    bool sensitive = false;
    bool visible = false;
    quint32 state = 0;
    QDBusVariant children;
    argument.beginStructure();
    argument >> typeName >> attachments >> key >> type >> label >> icon >> tooltip >> sensitive >> visible >> state
        >> children;
    while (!argument.atEnd()) {
        QDBusVariant more;
        argument >> more;
    }
    argument.endStructure();
    if (typeName != QLatin1String("IBusProperty"))
        return;

    InputMethodMode mode = m_mode;
    bool romaji = m_romaji;
    if (ModeOfProperty(key, state, mode, romaji)) {
        m_romaji = romaji;
        if (key.startsWith(QLatin1String("InputMode.")) || key.startsWith(QLatin1String("CompositionMode."))) {
            if (mode.open)
                m_lastOpenKey = key;
            else
                m_closedKey = key;
        }
        apply(mode, why);
    }

    // Menus of modes hold their items as sub-properties, one level down; deeper nesting is
    // not followed.
    if (depth < 1)
        readPropertyList(children.variant(), depth + 1, why);
}

// An IBusPropList: (s a{sv} av), each item a property.
void InputMethodStatus::readPropertyList(const QVariant& list, int depth, InputMethodChange why)
{
    if (!list.canConvert<QDBusArgument>())
        return;
    const QDBusArgument props = list.value<QDBusArgument>();
    QString listName;
    QVariantMap attachments;
    props.beginStructure();
    props >> listName >> attachments;
    props.beginArray();
    while (!props.atEnd()) {
        QDBusVariant child;
        props >> child;
        const QVariant value = child.variant();
        if (value.canConvert<QDBusArgument>())
            readProperty(value.value<QDBusArgument>(), depth, why);
    }
    props.endArray();
    props.endStructure();
}

void InputMethodStatus::onProperties(const QDBusMessage& message)
{
    m_fcitx = false;
    m_engineService = message.service();
    m_enginePath = message.path();
    const QList<QVariant> args = message.arguments();
    // Engines register their properties when an input context takes the focus: the mode is
    // the one they remember, not one the user chose now.
    if (!args.isEmpty())
        readPropertyList(args.first().value<QDBusVariant>().variant(), 0, InputMethodChange::ContextStart);
}

void InputMethodStatus::onProperty(const QDBusMessage& message)
{
    m_fcitx = false;
    m_engineService = message.service();
    m_enginePath = message.path();
    const QList<QVariant> args = message.arguments();
    if (args.isEmpty())
        return;
    const QVariant property = args.first().value<QDBusVariant>().variant();
    if (property.canConvert<QDBusArgument>())
        readProperty(property.value<QDBusArgument>(), 0, InputMethodChange::User);
}

void InputMethodStatus::onEngineChanged(const QDBusMessage&)
{
    // Another engine: closed until it announces its own mode.
    m_engineService.clear();
    m_enginePath.clear();
    m_lastOpenKey.clear();
    m_closedKey.clear();
    apply(InputMethodMode(), InputMethodChange::User);
}

void InputMethodStatus::apply(const InputMethodMode& announced, InputMethodChange why)
{
    InputMethodMode mode = announced;
    if (mode.open && m_romaji)
        mode.conversion |= InputMethodMode::Roman;
    if (!mode.open)
        mode.conversion = 0;
    if (mode == m_mode)
        return;
    if (mode.open != m_mode.open && m_requestedOpen) {
        if (*m_requestedOpen == mode.open && why == InputMethodChange::User)
            why = InputMethodChange::Program;
        m_requestedOpen.reset();
    }
    m_mode = mode;
    m_lastChange = why;
    if (m_onChange)
        m_onChange();
}

bool InputMethodStatus::SetOpen(bool open)
{
    if (m_fcitx) {
        if (m_mode.open == open)
            return true;
        QDBusMessage call = QDBusMessage::createMethodCall(kFcitxService, QStringLiteral("/controller"),
                                                           QStringLiteral("org.fcitx.Fcitx.Controller1"),
                                                           open ? QStringLiteral("Activate") : QStringLiteral("Deactivate"));
        if (!QDBusConnection::sessionBus().send(call))
            return false;
        m_requestedOpen = open;
        return true;
    }
    const QString key = open ? m_lastOpenKey : m_closedKey;
    if (!m_bus.isConnected() || m_engineService.isEmpty() || key.isEmpty())
        return false;
    if (m_mode.open == open)
        return true;
    QDBusMessage call = QDBusMessage::createMethodCall(m_engineService, m_enginePath, kEngineInterface,
                                                       QStringLiteral("PropertyActivate"));
    call << key << kChecked;
    if (!m_bus.send(call))
        return false;
    m_requestedOpen = open;
    return true;
}

void InputMethodStatus::Set_ModeForTesting(const InputMethodMode& mode, InputMethodChange why)
{
    m_romaji = (mode.conversion & InputMethodMode::Roman) != 0;
    m_requestedOpen.reset();
    m_fcitx = false;
    apply(mode, why);
}

void InputMethodStatus::Take_PanelSignalForTesting(bool registration, const QStringList& properties)
{
    if (registration)
        onPanelProperties(properties);
    else
        for (const QString& property : properties)
            onPanelProperty(property);
}

}  // namespace platform

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDBusArgument;
class QDBusMessage;

namespace platform {

// The Japanese input method's state as the speaking text entry asks for it: open or closed,
// and the conversion mode as the flags of the Windows input method manager.
struct InputMethodMode {
    enum Flag : quint32 { Native = 1, Katakana = 2, FullShape = 8, Roman = 16, NoConversion = 256 };
    bool open = false;
    quint32 conversion = 0;
    bool operator==(const InputMethodMode&) const = default;
};

// Where a change of the input method's state came from. Only the user's own changes are told:
// an engine re-announces the mode it remembers whenever a new input context takes the focus,
// and the program closes the method itself when a dialog comes up.
enum class InputMethodChange { User, ContextStart, Program };

// Follows the input method of the desktop. Qt tells a window only the text being composed; the
// open state and the mode come from the input method itself. For ibus that is its bus, where
// the Japanese engines (anthy, mozc) announce their input-mode property whenever it changes.
// fcitx5 tells its panel on the session bus (the kimpanel signals, sent to all while a panel
// runs): the current input method's property carries the mode's symbol. Without either the
// state stays closed, as on a keyboard without an input method.
class InputMethodStatus : public QObject {
    Q_OBJECT
public:
    static InputMethodStatus& Instance();

    // Connects to the input method's bus once; harmless when there is none.
    void Start();
    InputMethodMode Mode() const { return m_mode; }
    // Asks the engine to switch itself on (to the mode it had when it was last on) or off.
    // False when there is no engine to ask.
    bool SetOpen(bool open);
    // Called whenever the mode changes (at most one listener: the speaking text entry).
    void Set_OnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    // Where the latest change came from.
    InputMethodChange LastChange() const { return m_lastChange; }

    // The state an engine's property gives, from its key and check state: true when the
    // property is one of the modes it switches between and is the checked one.
    static bool ModeOfProperty(const QString& key, quint32 state, InputMethodMode& mode, bool& romaji);
    // The state fcitx5's panel property gives ("/Fcitx/im:name:icon:hint:menu,label=あ"): true when
    // it is the current input method's and tells a state.
    static bool ModeOfPanelProperty(const QString& property, InputMethodMode& mode);
    // Tests: puts a state as if the engine had announced it, for the reason given.
    void Set_ModeForTesting(const InputMethodMode& mode, InputMethodChange why = InputMethodChange::User);
    // Tests: fcitx5's panel signals as the session bus brings them, a registration of all its
    // properties or an update of one.
    void Take_PanelSignalForTesting(bool registration, const QStringList& properties);

private slots:
    void onProperties(const QDBusMessage& message);
    void onProperty(const QDBusMessage& message);
    void onEngineChanged(const QDBusMessage& message);
    void onPanelProperties(const QStringList& properties);
    void onPanelProperty(const QString& property);

private:
    // depth: 0 for a property announced itself, 1 for an item of its menu.
    void readProperty(const QDBusArgument& argument, int depth, InputMethodChange why);
    void readPropertyList(const QVariant& list, int depth, InputMethodChange why);
    void apply(const InputMethodMode& mode, InputMethodChange why);

    void applyPanelProperty(const QString& property, InputMethodChange why);

    bool m_started = false;
    // fcitx5 spoke last: it is the one switched on and off.
    bool m_fcitx = false;
    // The focus object changed since fcitx5's last registration of its properties.
    bool m_focusMoved = true;
    QDBusConnection m_bus{QString()};
    InputMethodMode m_mode;
    bool m_romaji = true;
    QString m_engineService;
    QString m_enginePath;
    QString m_lastOpenKey;
    QString m_closedKey;
    std::function<void()> m_onChange;
    InputMethodChange m_lastChange = InputMethodChange::User;
    // The open state the program last asked the engine for, until the engine reports a change.
    std::optional<bool> m_requestedOpen;
};

}  // namespace platform

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QAction;
class QMenu;

namespace shell {

// Makes the menus of the program's modal dialogs speak. Every dialog pushes itself when it loads
// and pops itself when it unloads; only the dialog on top is listened to: each menu item the user
// moves to is spoken, and the shared "a menu is open" flag is kept while one of its menus shows,
// so the dialogs' key handlers rest. The dialog below is listened to again when the top one goes.
class PulldownSpeech final : public QObject {
    Q_OBJECT
public:
    static PulldownSpeech& Instance();

    void Push_DialogHook(QWidget* form);
    void Pop_DialogHook();

    int Count() const { return static_cast<int>(m_stack.size()); }
    // The widget lies in the dialog whose menus are spoken now.
    bool Covers(QWidget* w) const { return BelongsToTop(w); }
    // The dialog whose menus are spoken now; null with an empty stack.
    QWidget* Top() const { return m_stack.isEmpty() ? nullptr : m_stack.last().data(); }

    // What the user hears for a highlighted item: its text ("+" read as "Plus", "(&" as "("),
    // a space and the check-mark word when it carries a check mark, with line type 5 when
    // disabled; nothing for an empty text.
    static void Speak_Item(QString text, bool disabled, bool checked);
    // The text of a menu item as it is read: Qt's own menus (a text box's) mark an access key
    // with "&" and follow the label with a tab and the shortcut, which are not read.
    static QString Item_Text(const QAction& action);
    // A menu that opens with nothing highlighted gets its first enabled item highlighted, so
    // the user hears where they are at once, as a menu opened from the keyboard does.
    static void Highlight_FirstItem(QMenu& menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool BelongsToTop(QWidget* w) const;
    void Listen(QMenu* menu);
    void Hovered(QAction* action);
    void Attach();
    void Detach();

    QList<QPointer<QWidget>> m_stack;
    QList<QPointer<QMenu>> m_open;
    bool m_attached = false;
};

}  // namespace shell

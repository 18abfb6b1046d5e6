#pragma once

class QWidget;

// What the speaking text entry asks of the application shell: the hook that speaks the items
// of the hooked box's context menu. The shell's main window implements it; without a shell the
// text entry uses HeadlessTextEntryShell.
class TextEntryShell {
public:
    virtual ~TextEntryShell() = default;
    virtual void Start_PulldownMenuHook(QWidget* box) = 0;
    virtual void End_PulldownMenuHook() = 0;
};

// No shell: a box's context menu is not hooked.
class HeadlessTextEntryShell : public TextEntryShell {
public:
    void Start_PulldownMenuHook(QWidget* /*box*/) override {}
    void End_PulldownMenuHook() override {}
};

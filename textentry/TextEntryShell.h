#pragma once

class QWidget;

// What the speaking text entry asks of the application shell: the hook that speaks the items
// of the hooked box's context menu. The defaults do nothing.
class TextEntryShell {
public:
    virtual ~TextEntryShell() = default;
    virtual void Start_PulldownMenuHook(QWidget* /*box*/) {}
    virtual void End_PulldownMenuHook() {}
};

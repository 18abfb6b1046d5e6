// The Alt+Tab and pull-down-menu hook events, handed to the main window's handlers.
#include "shell/MainForm.h"


namespace shell {

void MainForm::mAltTabEvent_OnAltTabEvent(bool& cancel)
{
    On_AltTabEvent(cancel);
}

void MainForm::mAltTabEvent_OnAltReleaseEvent(bool& cancel)
{
    On_AltReleaseEvent(m_active_state, cancel);
}

void MainForm::mPulldownMenuEvent_OnPulldownMenuEvent(QString& text, bool& disable, bool& cancel)
{
    On_PulldownMenuEvent(text, disable, cancel);
}

}  // namespace shell

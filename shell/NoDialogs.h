#pragma once

#include "voicemenu/MenuDialogs.h"

namespace shell {

// The dialogs until the real ones are plugged in: every dialog answers as cancelled and the
// first-run wizard keeps the shipped settings.
class NoDialogs final : public MenuDialogs {
public:
    void ConfirmYN(const QString&) override;
    void LineEdit(const QString&, const QString&, int, const QString&) override;
    void FileSelect(const QString&, const QString&, const QString&, int, const QString&) override;
    void ColorSelect() override;
    void EditModeViewer(const QString&, int, bool, const QString&) override {}
    void InitialWizard() override {}
};

}  // namespace shell

#pragma once

#include "controls/toolbar/SundrellMetrics.h"

#include <QPushButton>

// A push button whose caption may use its whole face: buttons sized to their caption's measured
// width and a few pixels more show the caption whole, whatever margins the window style keeps
// for its own buttons.
class SUNDRELL_EXPORT CaptionButton : public QPushButton {
    Q_OBJECT

public:
    explicit CaptionButton(const QString& text = QString(), QWidget* parent = nullptr);
    explicit CaptionButton(QWidget* parent) : CaptionButton(QString(), parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

#pragma once

#include "controls/toolbar/SundrellMetrics.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QPushButton;

// The text toolbar: up to 30 push buttons with captions that flow from left to right and wrap
// into rows at the control's width. The host places the control and sets its width, calls
// `Initialize`, `Add_Button` once per entry and `Locate_Button`, then reads the height; a press
// raises `Click` with the button's 0-based index. Sizes are laid out in twips and shown in
// pixels through the metrics provider.
class SUNDRELL_EXPORT Sundrell : public QWidget {
    Q_OBJECT

public:
    static constexpr int kButtonCount = 30;

    // `metrics` null: the program's text measure.
    explicit Sundrell(QWidget* parent = nullptr, std::unique_ptr<SundrellMetrics> metrics = nullptr);
    ~Sundrell() override;

    // Sets the font of all 30 buttons, hides them and empties the toolbar; no layout.
    Q_INVOKABLE void Initialize(const QString& fontname, qint16 FontSize);
    // Shows the next unused button with this caption and tool tip; a 31st is ignored.
    Q_INVOKABLE void Add_Button(const QString& caption, const QString& tooltip);
    // Lays out the buttons in use and sets the control's height.
    Q_INVOKABLE void Locate_Button();
    // False (and nothing changes) when idx is not a button (0 to 29).
    Q_INVOKABLE bool Enable_Button(qint16 idx, bool enable);

    // The number of buttons in use.
    int Get_Count() const { return m_count; }
    QPushButton* ButtonAt(int idx) const;
    // The place of a button and the control's height as last laid out, in twips.
    QRect ButtonTwips(int idx) const;
    int HeightTwips() const { return m_heightTwips; }
    int RowHeightTwips() const { return m_rowHeight; }

    QSize sizeHint() const override;

signals:
    void Click(qint16 Index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Press(int idx);
    void Place(QWidget* w, const QRect& twips) const;
    int ToPixelsX(int twips) const;
    int ToPixelsY(int twips) const;

    std::unique_ptr<SundrellMetrics> m_metrics;
    QWidget* Toolbar_Base = nullptr;
    std::array<QPushButton*, kButtonCount> Command_Ary{};
    std::array<QRect, kButtonCount> m_placed{};
    int m_count = 0;
    int m_rowHeight = 0;
    int m_stripHeight = 0;
    int m_heightTwips = 0;
    bool m_locating = false;
};

// The factory through which the host creates its toolbar; the parent owns the control.
namespace SundrellControl {
SUNDRELL_EXPORT Sundrell* Create(QWidget* parent, std::unique_ptr<SundrellMetrics> metrics = nullptr);
}

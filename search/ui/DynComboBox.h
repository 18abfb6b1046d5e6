#pragma once

#include <QComboBox>

// A drop-down list that also moves by one entry with Ctrl or Shift held on Up and Down, which
// a plain list leaves to its completer.
class DynComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

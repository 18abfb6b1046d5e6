#pragma once

// The main window's private parts of its views, shared by MainFormLayout.cpp and
// MainFormMouse.cpp only.
#include "core/CAppColor.h"
#include "shell/MainForm.h"
#include "speech/CShosaiYomi.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <memory>

namespace shell {

// Passes the mouse and focus events of the message box, the splitter and the logo to the form.
class ViewEventWatcher final : public QObject {
public:
    explicit ViewEventWatcher(std::function<bool(QObject*, QEvent*)> handler) : m_handler(std::move(handler)) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return m_handler(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_handler;
};

struct MainForm::ViewParts {
    explicit ViewParts(MainForm* f);
    ~ViewParts();
    // Starts passing the controls' events to the form.
    void Watch(MainForm* f);
    bool Filter(QObject* watched, QEvent* event);

    MainForm* form;
    ViewEventWatcher watcher;
    std::unique_ptr<CAppColor> appColor;
    std::unique_ptr<ColorTarget> msgColors;
    std::unique_ptr<ColorTarget> listColors;
    std::unique_ptr<CShosaiYomi> shosai;
    QList<QPointer<QObject>> watched;
    QList<QPointer<QObject>> filtered;
};

}  // namespace shell

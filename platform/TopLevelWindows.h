#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace platform {

// The top-level windows of the desktop as the screen-reader adapters ask about them: whether
// one of a window class or a title is open, and the few things done to another program's
// window (close it, bring it forward, press one of its buttons).
class TopLevelWindows {
public:
    virtual ~TopLevelWindows() = default;
    // A top-level window of this class is open (the class part of WM_CLASS on X11).
    virtual bool classExists(const QString& windowClass) = 0;
    // A top-level window with this title is open; with a class, only one of that class counts.
    virtual bool titleExists(const QString& title, const QString& windowClass = QString()) = 0;
    // Asks the window with this title to close.
    virtual void close(const QString& title) = 0;
    // Makes the window with this title the active one.
    virtual void activate(const QString& title) = 0;
    // Presses the button with this control id in the window with this title.
    virtual void clickButton(const QString& title, int controlId) = 0;
};

// Asks the X11 display the program's windows are on (else the one named by DISPLAY); without a
// display every window is absent and nothing is done. Safe to ask from any thread.
class X11TopLevelWindows final : public TopLevelWindows {
public:
    X11TopLevelWindows();
    ~X11TopLevelWindows() override;
    bool classExists(const QString& windowClass) override;
    bool titleExists(const QString& title, const QString& windowClass = QString()) override;
    void close(const QString& title) override;
    void activate(const QString& title) override;
    void clickButton(const QString& title, int controlId) override;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// A fixed set of windows for tests, which records what was done to them.
class FakeTopLevelWindows final : public TopLevelWindows {
public:
    struct Window {
        QString windowClass;
        QString title;
    };
    QList<Window> windows;
    QStringList actions;  // "close <title>", "activate <title>", "click <title> <id>"

    bool classExists(const QString& windowClass) override;
    bool titleExists(const QString& title, const QString& windowClass = QString()) override;
    void close(const QString& title) override;
    void activate(const QString& title) override;
    void clickButton(const QString& title, int controlId) override;
};

// The process-wide service: X11 unless one was set.
TopLevelWindows& topLevelWindows();
// Replaces it (tests); null goes back to X11.
void setTopLevelWindows(std::unique_ptr<TopLevelWindows> windows);

}  // namespace platform

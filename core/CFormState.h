#pragma once

#include <QString>

#include <optional>

// What window-state memory needs of a window or control: its place in twips and its state
// (0 normal, 1 minimised, 2 maximised). A property the object lacks answers no value and is
// passed over. The shell implements it for its widgets.
class FormStateWindow {
public:
    enum Property { Top, Left, Width, Height, WindowState };
    virtual ~FormStateWindow() = default;
    virtual std::optional<int> Get(Property property) const = 0;
    // False when the object lacks the property or refuses the value.
    virtual bool Set(Property property, int value) = 0;
};

// Remembers where a window was, how large and in which state, in the per-user settings store
// (section "FormLocation\<name>", values "Top", "Left", "Width", "Height", "WindowState").
// Places are stored as the decimal text of any 32-bit number, so windows on wide screens
// round-trip; values stored in the older 16-bit form read as they are.
class CFormState {
public:
    // Keeps the three and restores the window from the store; a stored value that is no
    // number leaves that property as it is.
    void Initialize(const QString& appName, const QString& section, FormStateWindow* window);
    int Get_WindowState() const { return m_state; }
    // Stores the window's current place: all values when normal, only the state when
    // maximised, nothing when minimised. False when the application name or section is empty.
    bool Save();
    // Reads the window's state and, unless minimised, its place.
    void Get_();

    int Top() const { return m_top; }
    int Left() const { return m_left; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    QString m_app;
    QString m_section;
    FormStateWindow* m_window = nullptr;
    int m_top = 0;
    int m_left = 0;
    int m_width = 0;
    int m_height = 0;
    int m_state = 0;
};

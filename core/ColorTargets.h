#pragma once

#include <QtGlobal>

#include <optional>

// What the colour schemes need of a form or control: its text and background colours as
// 0x00BBGGRR values. The shell implements it for its widgets.
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual std::optional<quint32> ForeColor() const = 0;
    virtual std::optional<quint32> BackColor() const = 0;
    // False when the object lacks the colour or refuses the value.
    virtual bool SetForeColor(quint32 color) = 0;
    virtual bool SetBackColor(quint32 color) = 0;
};

// A tree view: its background and the colours of every node (numbered 1..NodeCount).
class TreeColorTarget {
public:
    virtual ~TreeColorTarget() = default;
    virtual void SetBackground(quint32 color) = 0;
    virtual int NodeCount() const = 0;
    virtual void SetNodeForeColor(int node, quint32 color) = 0;
    virtual void SetNodeBackColor(int node, quint32 color) = 0;
};

#pragma once

#include "platform/VirtualKey.h"

#include <QKeyEvent>
#include <QString>

#include <map>
#include <utility>

// Key events as the X server and Qt's xcb platform hand them to a window, on a US keyboard or a
// Japanese one (jp106): the key is the symbol the key types with the modifiers held (Ctrl+Shift+1
// arrives as "!" with Shift), the text is what X11 types (Ctrl with a letter gives a control
// character), and the native fields hold the X11 key code, key symbol and state.
class X11Keyboard {
public:
    // Evdev key codes of the keys tests press.
    enum Code : quint32 {
        K1 = 10, K2 = 11, K3 = 12, K6 = 15, K9 = 18, K0 = 19, Minus = 20, AE12 = 21, Q = 24, E = 26, Y = 29,
        U = 30, AD11 = 34, AD12 = 35, A = 38, S = 39, D = 40, H = 43, K = 45, Semicolon = 47, AC11 = 48,
        Z = 52, X = 53, C = 54, V = 55, Comma = 59, Period = 60, Slash = 61, Space = 65, JpBackslash = 97,
    };

    static const X11Keyboard& us()
    {
        static const X11Keyboard k(false);
        return k;
    }
    static const X11Keyboard& jp106()
    {
        static const X11Keyboard k(true);
        return k;
    }

    // The symbols of a key without and with Shift, as the X server's map holds them.
    bool symbols(quint32 code, unsigned long& plain, unsigned long& shifted) const
    {
        const auto it = m_keys.find(code);
        if (it == m_keys.end())
            return false;
        plain = it->second.first;
        shifted = it->second.second;
        return true;
    }

    // Makes this keyboard the one the program reads physical keys from.
    void install() const
    {
        platform::setKeymapForTesting([this](quint32 code, int, unsigned long& plain, unsigned long& shifted) {
            return symbols(code, plain, shifted);
        });
    }
    static void uninstall() { platform::setKeymapForTesting({}); }

    QKeyEvent event(QEvent::Type type, quint32 code, Qt::KeyboardModifiers mods) const
    {
        unsigned long plain = 0;
        unsigned long shifted = 0;
        symbols(code, plain, shifted);
        const unsigned long sym = (mods & Qt::ShiftModifier) ? shifted : plain;
        int key = static_cast<int>(sym);
        if (sym >= 'a' && sym <= 'z')
            key = static_cast<int>(sym - 'a' + 'A');
        QString text;
        if ((mods & Qt::ControlModifier) && sym >= '@' && sym <= '~') {
            if (sym & 0x1F)
                text = QChar(static_cast<char16_t>(sym & 0x1F));
        } else if (sym >= 0x20 && sym < 0x7F) {
            text = QChar(static_cast<char16_t>(sym));
        }
        quint32 state = 0;
        if (mods & Qt::ShiftModifier)
            state |= 0x1;
        if (mods & Qt::ControlModifier)
            state |= 0x4;
        if (mods & Qt::AltModifier)
            state |= 0x8;
        return QKeyEvent(type, key, mods, code, static_cast<quint32>(sym), state, text);
    }

private:
    explicit X11Keyboard(bool jp)
    {
        const char* digitsShifted = jp ? "!\"#$%&'()" : "!@#$%^&*(";
        for (int i = 0; i < 9; ++i)
            m_keys[K1 + i] = {'1' + i, static_cast<unsigned char>(digitsShifted[i])};
        m_keys[K0] = {'0', jp ? '~' : ')'};
        const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
        const quint32 starts[] = {24, 38, 52};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; rows[r][i]; ++i)
                m_keys[starts[r] + i] = {static_cast<unsigned long>(rows[r][i]), static_cast<unsigned long>(rows[r][i] - 32)};
        m_keys[Minus] = {'-', jp ? '=' : '_'};
        m_keys[AE12] = jp ? std::pair<unsigned long, unsigned long>{'^', '~'} : std::pair<unsigned long, unsigned long>{'=', '+'};
        m_keys[AD11] = jp ? std::pair<unsigned long, unsigned long>{'@', '`'} : std::pair<unsigned long, unsigned long>{'[', '{'};
        m_keys[AD12] = jp ? std::pair<unsigned long, unsigned long>{'[', '{'} : std::pair<unsigned long, unsigned long>{']', '}'};
        m_keys[Semicolon] = {';', jp ? '+' : ':'};
        m_keys[AC11] = jp ? std::pair<unsigned long, unsigned long>{':', '*'} : std::pair<unsigned long, unsigned long>{'\'', '"'};
        m_keys[Comma] = {',', '<'};
        m_keys[Period] = {'.', '>'};
        m_keys[Slash] = {'/', '?'};
        m_keys[Space] = {' ', ' '};
        if (jp)
            m_keys[JpBackslash] = {'\\', '_'};
    }

    std::map<quint32, std::pair<unsigned long, unsigned long>> m_keys;
};

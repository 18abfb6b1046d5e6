/*
 * In-memory fakes of the speech interfaces for tests. What a query answers comes from public
 * fields that a test sets first; calls with an effect are appended to a list or counted, for the
 * test to check afterwards. The window fake holds its selection and the menu fake its document as
 * members and hands out pointers to them, so such a pointer is valid only as long as the fake that
 * gave it.
 */
#pragma once

#include "speech/ReadingDocument.h"
#include "speech/SpeechWindow.h"
#include "speech/TextSelection.h"
#include "speech/VoiceMenuReading.h"
#include "speech/VoiceSourceAdapter.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

struct FakeSelection : TextSelection {
    struct Call {
        int start, length;
        bool caretLeft;
    };
    QList<Call> calls;
    void Set_SelPos_char(int start, int length, bool caretLeft) override
    {
        calls.append({start, length, caretLeft});
    }
};

struct FakeWindow : SpeechWindow {
    bool ending = false;
    int prevKey = 0;
    QList<bool> indicator;  // every change, true = cyan
    QStringList messages;
    FakeSelection selection;
    bool IsEnding() const override { return ending; }
    int PrevKey() const override { return prevKey; }
    void SetSpeakIndicator(bool speaking) override { indicator.append(speaking); }
    void SetMessageText(const QString& text) override { messages.append(text); }
    TextSelection* MessageSelection() override { return &selection; }
};

struct FakeDocument : ReadingDocument {
    int start = 40, length = 7;
    bool shosai = false;
    // The index is ignored: each message gets the same range, 40 and 7 unless the test changes the
    // fields.
    void Get_OrgMessagePos(int& s, int& l, int /*idx*/) override
    {
        s = start;
        l = length;
    }
    bool IsShosaiDisp() const override { return shosai; }
};

struct FakeMenu : VoiceMenuReading {
    int menuNo = 0;
    QString text = QStringLiteral("menu text");
    bool readable = false;
    FakeDocument document;
    // A menu_no of -1 asks about the fake's own menuNo. With menuNo 14, InReadMenu(-1) is true,
    // while InReadMenu(12) is false whatever menuNo holds. The default menuNo 0 is no reading
    // menu.
    bool InReadMenu(int menu_no) const override
    {
        const int n = menu_no == -1 ? menuNo : menu_no;
        return n == 13 || n == 14 || n == 15;
    }
    QString Get_Text() const override { return text; }
    bool IsReadable() const override { return readable; }
    ReadingDocument* Get_Document() override { return &document; }
};

struct FakeAdapter : VoiceSourceAdapter {
    struct Said {
        QString text;
        int tone;
        bool shosai;
    };
    bool active = true;
    bool speaking = false;
    bool pindisp = false;
    int version = 6;
    int resets = 0;
    QList<Said> said;
    bool IsActive() override { return active; }
    bool IsSpeaking() override { return speaking; }
    bool IsActivePindisp() override { return pindisp; }
    void VoiceReset() override { ++resets; }
    void Speak(const QString& text, int tone, bool shosai) override { said.append({text, tone, shosai}); }
    int Get_VersionNo() override { return version; }
};


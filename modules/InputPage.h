#pragma once

#include <QList>
#include <QString>

// The records of one [Input] section of a module file: one input page of a search.

// Module input kinds, as the ordered control list and the input dialog number them.
enum ModuleInputKind : int {
    KindText = 1,
    KindArea = 2,
    KindSelect = 3,
    KindRadio = 4,
    KindCheck = 5,
    KindRegSelect = 101,
};

struct JudgeRule {
    QString Proc;
    QString RegExp;
    QString Message;
};

struct HiddenField {
    QString Tag;
    QString Value;
};

struct OrderEntry {
    int Kind = 0;
    int Index = 0;  // 1-based within its kind's list on the page
};

struct InputText {
    QString Label;
    QString Tag;
    QString Value;
    bool NoHist = false;
    bool IsAlpha = false;
};

struct InputArea {
    QString Label;
    QString Tag;
    QString Value;
    bool IsAlpha = false;
};

struct InputCheck {
    QString Label;
    QString Tag;
    QString Value;
    bool Checked = false;
    bool NoDefault = false;
};

struct InputOption {
    QString Label;
    QString Value;
};

// A Select or a Radio control.
struct InputChoice {
    QString Label;
    QString Tag;
    QList<InputOption> Options;
    int SelectedIdx = 0;
    bool NoDefault = false;
    bool Numbring = false;
};

struct InputRegSelItem {
    QString Tag;
    QString Value;
};

struct InputRegSelect {
    QString Label;
    QString RegExp;
    QString OptionLabel;
    QList<InputRegSelItem> Items;
    bool Numbring = false;
};

struct InputPage {
    QString Comment;
    QString RegCommentPattern;
    QString RegCommentTemplate;
    QString URL;
    QList<JudgeRule> Judges;
    bool AutoJump = false;
    int FormIdx = 0;
    bool IsPost = false;
    QString SubmitTag;
    QString SubmitValue;
    QList<HiddenField> Hiddens;
    QList<OrderEntry> Order;
    QList<InputText> Texts;
    QList<InputArea> Areas;
    QList<InputChoice> Selects;
    QList<InputRegSelect> RegSelects;
    QList<InputChoice> Radios;
    QList<InputCheck> Checks;
};

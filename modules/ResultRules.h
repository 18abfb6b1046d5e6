#pragma once

#include <QList>
#include <QString>

// What the [Result], [ResultLink], [Continue], [Title] and [Body] sections of a module file say
// about the result side of a search.

// Only the text between a start marker and its end marker is kept.
struct CutRegion {
    QString Start;
    QString End;
};

// Every match of From (case ignored) is replaced by To, in which "$1" and the like stand for
// From's groups.
struct ReplaceRule {
    QString From;
    QString To;
};

// Every match of RegExp in the symbol page yields a pair {From, To} filled from the match.
struct SymbolRule {
    QString RegExp;
    QString From;
    QString To;
};

struct IncrementRule {
    QString Name;
    QString First;
    int Offset = 0;
};

struct ResultRules {
    QString ResultURL;
    QString Hit;
    QString HitNum;
    QString Error;
    QString Delimiter;
    int Retry = 0;
    QList<CutRegion> ResultParts;
    QString LinkRegExp;
    QString LinkURL;
    bool ThisPage = false;
    QString ContinueRegExp;
    QString ContinueURL;
    QList<IncrementRule> Increments;
    int ContinueFormIdx = 0;
    bool ContinueIsPost = false;
    QString TitleRegExp;
    QString Title;
    QList<CutRegion> TitleParts;
    QList<ReplaceRule> T1;
    QList<ReplaceRule> T2;
    QString BodyRegExp;
    QString Body;
    QList<CutRegion> BodyParts;
    QList<ReplaceRule> B1;
    QList<ReplaceRule> B2;
    QString SymbolURL;
    QList<SymbolRule> Symbols;
};

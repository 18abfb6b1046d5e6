#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// One match of VbRegExp::Execute. FirstIndex is 0-based and, like Length, counts UTF-16 units.
// SubMatches holds one text per capturing group, "" for a group that took no part.
struct VbMatch {
    int FirstIndex = 0;
    int Length = 0;
    QString Value;
    QStringList SubMatches;
};

// Regular expressions in the VBScript dialect, which module files and the program are written
// in, run on PCRE2 (16-bit, JIT where available). "^" and "$" anchor at the ends of the whole
// subject, "." matches anything but LF, \d \w \s \b are ASCII-only, and case folding covers the
// Unicode letters (full-width too). Every call runs under limits that count work, never time:
// PCRE2's match, depth and heap limits for each start position, and a work budget for the
// whole call (workLimit()). A call that reaches one stops: hitLimit() is then true, the
// limit reporter (debug.log) names the pattern, and the result holds only what was found
// before the stop, so the caller must not read it as complete (a Test that stopped is no
// "no match"). The same pattern and subject always give the same result and the same stop,
// however slow or loaded the machine.
//
// A pattern that does not compile makes Test false, Execute empty and Replace return the
// subject unchanged; isValid() tells the caller, and errorMessage() says why.
class VbRegExp {
public:
    VbRegExp();
    explicit VbRegExp(const QString& pattern, bool ignoreCase = false, bool global = false);
    VbRegExp(const VbRegExp& other);
    VbRegExp& operator=(const VbRegExp& other);
    VbRegExp(VbRegExp&&) noexcept;
    VbRegExp& operator=(VbRegExp&&) noexcept;
    ~VbRegExp();

    void setPattern(const QString& pattern);
    const QString& Pattern() const;
    void setIgnoreCase(bool ignoreCase);
    bool IgnoreCase() const;
    void setGlobal(bool global);
    bool Global() const;

    // Compiles the pattern now (the other operations do it on first use).
    bool isValid();
    QString errorMessage();

    bool Test(const QString& subject);
    // With Global false at most one match.
    QList<VbMatch> Execute(const QString& subject);
    // Replaces the first match (every match with Global) with the replacement, in which
    // $1..$99, $&, $`, $' and $$ are expanded. After a stop at a limit the matches before it
    // are replaced and the rest of the subject is copied as it is. A result that would grow
    // longer than
    // replaceLimit() is given up: the subject comes back unchanged, hitReplaceLimit() is true
    // and the limit reporter (debug.log) says so.
    QString Replace(const QString& subject, const QString& replacement);

    // True when the last Test, Execute or Replace stopped at a limit (PCRE2's for one start
    // position, or the work budget of the whole call, every match included); what was found
    // before it stands.
    bool hitLimit() const;
    // The work units the last Test, Execute or Replace spent (see workLimit()).
    qint64 workUsed() const;
    // True when the last Replace gave up because its result would pass replaceLimit().
    bool hitReplaceLimit() const;
    // The longest result Replace builds for a subject of that length (UTF-16 units): 64 Mi,
    // or twice the subject when that is more.
    static qsizetype replaceLimit(qsizetype subjectLength);
    // Tests lower the fixed part of the limit; 0 restores it.
    static void setReplaceLimitForTests(qsizetype units);
    // The work budget of one call on a subject of that length: units counted at the callouts
    // of the translated pattern (a fixed cost each plus the distance the matcher moved along
    // the subject), a fixed part plus a share for every character.
    static qint64 workLimit(qsizetype subjectLength);
    // Tests set a budget of `units` for every call, whatever its subject; 0 restores the usual
    // one.
    static void setWorkLimitForTests(qint64 units);

    // The pattern that matches `text` literally.
    static QString escape(const QString& text);

    // Called with a one-line message whenever a match stops at a limit (debug.log connects
    // here); null, the default, reports nothing.
    using LimitReporter = void (*)(const QString& message);
    static void setLimitReporter(LimitReporter reporter);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// ferlane-testdriver regex [-i] [-g] (--test | --execute | --replace REPLACEMENT) PATTERN < SUBJECT
//
// Runs one VbRegExp operation on standard input (UTF-8) and prints the result; every printed
// text is escaped (\\ \t \n \r). A pattern that does not compile prints "error" and exits 3.
// An operation that stopped at a work limit prints what it found before the stop, says so on
// standard error and exits 4.
#include "DriverCommand.h"
#include "DriverOutput.h"

#include "core/VbRegExp.h"

#include <cstdio>

namespace {

enum class Mode { None, Test, Execute, Replace };

int usage()
{
    std::fputs("usage: ferlane-testdriver regex [-i] [-g] (--test | --execute | --replace "
               "REPLACEMENT) PATTERN < SUBJECT\n",
               stderr);
    return 2;
}

int runRegex(const QStringList& args)
{
    bool ignoreCase = false;
    bool global = false;
    Mode mode = Mode::None;
    QString replacement;
    QStringList patterns;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // The pattern follows the mode, so after it even "-g" or "--test" is the pattern.
        if (optionsEnded || mode != Mode::None || !arg.startsWith(QLatin1Char('-'))
            || arg == QLatin1String("-")) {
            patterns.append(arg);
            continue;
        }
        Mode next = Mode::None;
        if (arg == QLatin1String("--"))
            optionsEnded = true;
        else if (arg == QLatin1String("-i"))
            ignoreCase = true;
        else if (arg == QLatin1String("-g"))
            global = true;
        else if (arg == QLatin1String("--test"))
            next = Mode::Test;
        else if (arg == QLatin1String("--execute"))
            next = Mode::Execute;
        else if (arg == QLatin1String("--replace") && i + 1 < args.size()) {
            next = Mode::Replace;
            replacement = args[++i];
        } else {
            return usage();
        }
        if (next != Mode::None)
            mode = next;
    }
    if (mode == Mode::None || patterns.size() != 1)
        return usage();

    VbRegExp re(patterns.first(), ignoreCase, global);
    if (!re.isValid()) {
        driver::printLine(QStringLiteral("error"));
        std::fprintf(stderr, "%s\n", qPrintable(re.errorMessage()));
        return 3;
    }
    const QString subject = QString::fromUtf8(driver::readStdin());
    switch (mode) {
    case Mode::Test:
        driver::printLine(re.Test(subject) ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case Mode::Execute: {
        const QList<VbMatch> matches = re.Execute(subject);
        driver::printLine(QStringLiteral("count=%1").arg(matches.size()));
        for (const VbMatch& m : matches)
            driver::printFields(QStringList{QString::number(m.FirstIndex),
                                            QString::number(m.Length), m.Value}
                                + m.SubMatches);
        break;
    }
    case Mode::Replace:
        driver::printFields({re.Replace(subject, replacement)});
        break;
    case Mode::None:
        break;
    }
    if (re.hitLimit()) {
        std::fputs("stopped at a work limit\n", stderr);
        return 4;
    }
    return 0;
}

const DriverCommand registered("regex", runRegex);

}  // namespace

// The window and the program's start implement the services that the lower layers declare.
// Every hook of such an interface is pure, so the window decides each one: a hook with a body
// would answer for the window, unseen, whenever the window forgets it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

const QString kRoot = QStringLiteral(FERLANE_TEST_SOURCE_DIR "/..");

QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The sources under the folders, by path.
QStringList sourcesUnder(const QStringList& folders, const QStringList& patterns)
{
    QStringList paths;
    for (const QString& folder : folders) {
        QDirIterator it(kRoot + QLatin1Char('/') + folder, patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
    }
    paths.sort();
    return paths;
}

// Comments out, so that a commented "virtual" or brace does not count.
QString withoutComments(QString text)
{
    static const QRegularExpression comments(QStringLiteral(R"(//[^\n]*|/\*.*?\*/)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    return text.remove(comments);
}

// The names after the colon of a class head: "public A, public B" gives A and B.
QStringList baseNames(const QString& list)
{
    QStringList names;
    static const QRegularExpression access(QStringLiteral(R"(\b(public|protected|private|virtual)\b)"));
    for (QString base : list.split(QLatin1Char(','))) {
        base.remove(access);
        base = base.trimmed();
        if (base.contains(QLatin1Char('<')))
            continue;
        names.append(base.section(QStringLiteral("::"), -1));
    }
    return names;
}

struct ClassText {
    QString bases;
    QString body;
};

// The classes defined in a text: name, base list and the body between its braces.
QHash<QString, ClassText> classesIn(const QString& source)
{
    QHash<QString, ClassText> classes;
    const QString text = withoutComments(source);
    static const QRegularExpression head(QStringLiteral(R"(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::([^{;()]*))?\{)"));
    for (auto it = head.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        qsizetype depth = 1;
        qsizetype at = m.capturedEnd();
        const qsizetype start = at;
        for (; at < text.size() && depth > 0; ++at) {
            if (text.at(at) == QLatin1Char('{'))
                ++depth;
            else if (text.at(at) == QLatin1Char('}'))
                --depth;
        }
        classes.insert(m.captured(1), {m.captured(2), text.mid(start, at - start - 1)});
    }
    return classes;
}

// The virtual members of a class body that are not pure, as their declarations; a destructor
// may keep its default body.
QStringList hooksWithBodies(const QString& body)
{
    QStringList found;
    static const QRegularExpression decl(QStringLiteral(R"(\bvirtual\b([^;{]*)([;{]))"));
    for (auto it = decl.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        const QString signature = m.captured(1).simplified();
        if (signature.startsWith(QLatin1Char('~')))
            continue;
        static const QRegularExpression pure(QStringLiteral(R"(=\s*0$)"));
        if (m.captured(2) == QLatin1String("{") || !pure.match(signature).hasMatch())
            found.append(signature);
    }
    return found;
}

// Every class of the lower layers' headers.
QHash<QString, ClassText> lowerLayerClasses()
{
    QHash<QString, ClassText> classes;
    const QStringList layers{QStringLiteral("platform"), QStringLiteral("core"),     QStringLiteral("speech"),
                             QStringLiteral("web"),      QStringLiteral("modules"),  QStringLiteral("search"),
                             QStringLiteral("collections"), QStringLiteral("textentry"), QStringLiteral("dialogs"),
                             QStringLiteral("update"),   QStringLiteral("voicemenu"), QStringLiteral("controls"),
                             QStringLiteral("libs")};
    for (const QString& path : sourcesUnder(layers, {QStringLiteral("*.h")}))
        classes.insert(classesIn(readAll(path)));
    return classes;
}

// The interfaces of the lower layers that the window and the program's start implement, with
// the interfaces those build on.
QStringList windowInterfaces(const QHash<QString, ClassText>& lower)
{
    QStringList pending;
    for (const QString& path : sourcesUnder({QStringLiteral("shell"), QStringLiteral("app")},
                                            {QStringLiteral("*.h"), QStringLiteral("*.cpp")})) {
        const auto classes = classesIn(readAll(path));
        for (const ClassText& c : classes)
            pending += baseNames(c.bases);
    }
    QStringList interfaces;
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (seen.contains(name) || !lower.contains(name))
            continue;
        seen.insert(name);
        const ClassText& c = lower.value(name);
        if (c.body.contains(QLatin1String("virtual")))
            interfaces.append(name);
        pending += baseNames(c.bases);
    }
    interfaces.sort();
    return interfaces;
}

}  // namespace

TEST(WindowInterfaces, TheCheckReadsHooksAsTheCompilerDoes)
{
    struct Case {
        const char* body;
        QStringList withBodies;
    };
    const Case cases[] = {
        {"virtual ~A() = default; virtual void F() = 0; virtual int G(int x) const = 0;", {}},
        {"virtual bool F() { return false; }", {"bool F()"}},
        {"virtual QStringList Drives() { return {QStringLiteral(\"/\")}; }", {"QStringList Drives()"}},
        {"virtual void F(int a,\n                int b);", {"void F(int a, int b)"}},
        {"// virtual void Commented() {}\nvirtual void F() = 0;", {}},
        {"virtual QString Get_() const = 0;\nvirtual void Set_(int /*level*/) {}", {"void Set_(int )"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hooksWithBodies(withoutComments(QString::fromUtf8(c.body))), c.withBodies) << c.body;
}

TEST(WindowInterfaces, EveryHookTheWindowImplementsIsPure)
{
    const auto lower = lowerLayerClasses();
    const QStringList interfaces = windowInterfaces(lower);
    // The services the window is known to give; the check must at least see these.
    for (const char* known : {"DialogServices", "InputDialogServices", "MenuDialogs", "MenuHost", "HostServices",
                              "VoiceSourceHost", "ScreenReaderHost", "SearchHost", "TextEntryReading",
                              "DetailedReading"})
        EXPECT_TRUE(interfaces.contains(QLatin1String(known))) << known << " is not seen as a window interface";
    for (const QString& name : interfaces) {
        const QStringList withBodies = hooksWithBodies(lower.value(name).body);
        for (const QString& hook : withBodies)
            ADD_FAILURE() << name.toStdString() << " has a hook with a body: " << hook.toStdString();
    }
}

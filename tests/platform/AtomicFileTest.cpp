/*
 * Runs the atomic save, the copy to a new name and the keeping aside of damaged files on real
 * files, then checks content, permission bits and the names left in the folder. Each test works in
 * its own TempHome. The umask and the switch that makes a save fail before its rename belong to
 * the whole process, so they are set just before a call and put back before its result is checked.
 * The cleanup test starts helper processes that stop in the middle of a save, which gives it
 * temporaries whose names carry the ids of living and dead processes.
 */
#include "platform/AtomicFile.h"

#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(AtomicFile, ReplacesContentAndLeavesNoTemporaryFiles)
{
    TempHome home;
    const QString path = home.path(QStringLiteral("option.ini"));
    ASSERT_TRUE(platform::writeFileAtomically(path, "old"));
    ASSERT_TRUE(platform::writeFileAtomically(path, "new content"));
    EXPECT_EQ(home.readFile(QStringLiteral("option.ini")), QByteArray("new content"));
    // The first save creates the file and the second replaces it. Comparing the whole listing, not
    // just looking for the file, is what shows that neither save left a temporary behind.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("option.ini")});
}

TEST(AtomicFile, ACrashBeforeTheRenameLeavesTheOldFileWhole)
{
    TempHome home;
    const QString path = home.path(QStringLiteral("option.ini"));
    ASSERT_TRUE(platform::writeFileAtomically(path, "the user's settings"));
    platform::setAtomicWriteFailsBeforeRename(true);
    const bool written = platform::writeFileAtomically(path, "half");
    // Switched off before anything is checked, so that no later save in this process fails because
    // of it.
    platform::setAtomicWriteFailsBeforeRename(false);
    EXPECT_FALSE(written);
    EXPECT_EQ(home.readFile(QStringLiteral("option.ini")), QByteArray("the user's settings"));
    // The failed save also has to remove its own temporary; otherwise there would be two files
    // here.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 1);
}

// A save does not create missing parent folders. It returns false and fills in the error text,
// which the caller can show.
TEST(AtomicFile, FailsWithAReasonWhenTheFolderIsMissing)
{
    TempHome home;
    QString error;
    EXPECT_FALSE(platform::writeFileAtomically(home.path(QStringLiteral("no/such/folder/f")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces)
{
    TempHome home;
    const QString path = home.path(QStringLiteral("private.ini"));
    ASSERT_TRUE(platform::writeFileAtomically(path, "a"));
    // The save puts a new file in the old one's place, and under a common umask such as 022 that
    // file would get 0644. Narrowing the old file to 0600 shows that the mode is carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_TRUE(platform::writeFileAtomically(path, "b"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A file once made too open (an older copy, a copy of shipped data) does not stay so: the
// replacement keeps the old mode less the umask.
TEST(AtomicFile, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirModeLessTheUmask)
{
    // A new file gets 0666 less the umask: with 002 that is 0664. A replaced file gets its old
    // mode less the umask: 0644 under 077 becomes 0600. The umask only takes bits away, so 0600
    // under 022 stays 0600 and is not widened to 0644.
    struct Case {
        mode_t umask;
        mode_t existing;  // 0: no file before the save
        mode_t expected;
    };
    for (const Case& c : {Case{022, 0, 0644}, Case{077, 0, 0600}, Case{002, 0, 0664}, Case{0, 0, 0666},
                          Case{077, 0644, 0600}, Case{022, 0666, 0644}, Case{022, 0600, 0600}, Case{0, 0640, 0640}}) {
        TempHome home;
        const QString path = home.path(QStringLiteral("scrapbook.ini"));
        const QByteArray native = QFile::encodeName(path);
        if (c.existing) {
            ASSERT_TRUE(platform::writeFileAtomically(path, "old"));
            // chmod is not subject to the umask, so the old file gets exactly the mode of the
            // case, even 0666.
            ASSERT_EQ(::chmod(native.constData(), c.existing), 0);
        }
        // umask returns the previous value. It is restored before the assertion, because a failing
        // ASSERT leaves the function at once and later tests would run with the wrong mask.
        const mode_t before = ::umask(c.umask);
        const bool written = platform::writeFileAtomically(path, "new");
        ::umask(before);
        ASSERT_TRUE(written);
        struct stat st {};
        ASSERT_EQ(::stat(native.constData(), &st), 0);
        // The mask 07777 also covers the setuid, setgid and sticky bits, so the save must not set
        // any of them.
        EXPECT_EQ(st.st_mode & 07777, c.expected) << "umask " << std::oct << c.umask << " existing " << c.existing;
    }
}

// Copies of shipped files come out as any new file does, whatever the original's mode; an
// existing name, a link among them, is never written.
TEST(AtomicFile, CopiesFollowTheUmaskAndNeverOverwrite)
{
    // The source's mode plays no part; the copy gets 0666 less the umask. A read-only 0444 source
    // under 027 gives 0640, which its owner can write, and a 0755 source under 077 gives 0600 with
    // no execute bit.
    struct Case {
        mode_t umask;
        mode_t source;
        mode_t expected;
    };
    for (const Case& c : {Case{077, 0644, 0600}, Case{022, 0644, 0644}, Case{027, 0444, 0640}, Case{077, 0755, 0600}}) {
        TempHome home;
        home.writeFile(QStringLiteral("shipped.ini"), "shipped");
        ASSERT_EQ(::chmod(QFile::encodeName(home.path(QStringLiteral("shipped.ini"))).constData(), c.source), 0);
        const mode_t before = ::umask(c.umask);
        const bool copied = platform::copyNewFile(home.path(QStringLiteral("shipped.ini")), home.path(QStringLiteral("copy.ini")));
        ::umask(before);
        ASSERT_TRUE(copied);
        EXPECT_EQ(home.readFile(QStringLiteral("copy.ini")), QByteArray("shipped"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(home.path(QStringLiteral("copy.ini"))).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected) << "umask " << std::oct << c.umask << " source " << c.source;
    }
    TempHome home;
    home.writeFile(QStringLiteral("shipped.ini"), "shipped");
    home.writeFile(QStringLiteral("mine.ini"), "mine");
    // A relative link to mine.ini in the same folder. A copy that followed it would overwrite
    // mine.ini, which is why that file's content is checked after both attempts.
    ASSERT_EQ(::symlink("mine.ini", QFile::encodeName(home.path(QStringLiteral("link.ini"))).constData()), 0);
    QString error;
    for (const char* taken : {"mine.ini", "link.ini"}) {
        EXPECT_FALSE(platform::copyNewFile(home.path(QStringLiteral("shipped.ini")), home.path(QString::fromLatin1(taken)), &error)) << taken;
        EXPECT_FALSE(error.isEmpty()) << taken;
    }
    EXPECT_EQ(home.readFile(QStringLiteral("mine.ini")), QByteArray("mine"));
    EXPECT_FALSE(platform::copyNewFile(home.path(QStringLiteral("missing.ini")), home.path(QStringLiteral("new.ini"))));
    // A copy that fails for want of a source must not leave an empty file under the new name, as
    // that name would then count as taken.
    EXPECT_FALSE(home.exists(QStringLiteral("new.ini")));
}

TEST(AtomicFile, DamagedFileIsKeptAsideBeforeAnOverwrite)
{
    TempHome home;
    home.writeFile(QStringLiteral("scrapbook.ini"), "damaged\x01bytes");
    ASSERT_TRUE(platform::keepDamagedFileAside(home.path(QStringLiteral("scrapbook.ini"))));
    EXPECT_EQ(home.readFile(QStringLiteral("scrapbook.ini.broken")), QByteArray("damaged\x01bytes"));
    // A second damage never replaces the first copy.
    home.writeFile(QStringLiteral("scrapbook.ini"), "damaged again");
    // The name ending in .broken is taken by now, so the second copy goes to .broken.1. The first
    // copy may be the one with most of the user's data, so both are kept.
    ASSERT_TRUE(platform::keepDamagedFileAside(home.path(QStringLiteral("scrapbook.ini"))));
    EXPECT_EQ(home.readFile(QStringLiteral("scrapbook.ini.broken")), QByteArray("damaged\x01bytes"));
    EXPECT_EQ(home.readFile(QStringLiteral("scrapbook.ini.broken.1")), QByteArray("damaged again"));
    // With no file there is nothing to lose, so this counts as success and creates nothing. A
    // caller can go on with its save when the file does not exist yet.
    EXPECT_TRUE(platform::keepDamagedFileAside(home.path(QStringLiteral("missing.ini"))));
    EXPECT_FALSE(home.exists(QStringLiteral("missing.ini.broken")));
}

namespace {

// A save of `path` in another process, stopped before its rename until it is killed.
struct HalfDoneSave {
    QProcess process;
    // Returns once the helper has printed its ready line, which tells that it has reached the
    // stopping point. Without that wait, a test could count temporaries before they exist. The
    // checks are EXPECT because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    explicit HalfDoneSave(const QString& path)
    {
        process.start(QStringLiteral(FERLANE_ATOMIC_WRITE_HOLDER), {path});
        EXPECT_TRUE(process.waitForStarted(5000));
        EXPECT_TRUE(process.waitForReadyRead(5000));
        EXPECT_EQ(process.readAll(), QByteArray("ready\n"));
    }
    ~HalfDoneSave() { kill(); }
    // kill gives the helper no chance to clean up, so its temporary stays. Waiting for the end
    // matters too: until the process has been collected, its id still exists and the save could
    // look alive. A second call does nothing, so the destructor can follow an explicit kill.
    void kill()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // QProcess gives 0 once the process has ended, so the id has to be read before kill.
    qint64 pid() const { return process.processId(); }
};

QStringList temporaries(const QString& folder)
{
    // Matches the temporaries of any file in the folder, so look-alike names show up too. Hidden
    // and System widen the listing to dot files and to links whose target is gone.
    return QDir(folder).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::System | QDir::Hidden,
                                  QDir::Name);
}

}  // namespace

TEST(AtomicFile, TheNextSaveRemovesTheTemporariesOfKilledSavesAndNothingElse)
{
    TempHome home;
    const QString path = home.path(QStringLiteral("scrapbook.ini"));
    ASSERT_TRUE(platform::writeFileAtomically(path, "old"));

    auto killed1 = std::make_unique<HalfDoneSave>(path);
    auto killed2 = std::make_unique<HalfDoneSave>(path);
    // This save stays alive through the first cleanup, so its temporary must survive while those
    // of the two killed saves go.
    HalfDoneSave running(path);
    // Only the part up to the process id is known here; the ending of the name is chosen by the
    // helper.
    const QString stillSaving = QStringLiteral("scrapbook.ini.tmp-%1-").arg(running.pid());
    const QString deadPid = QString::number(killed1->pid());
    killed1->kill();
    killed2->kill();
    ASSERT_EQ(temporaries(home.path()).size(), 3);

    // Names that look alike but are not this file's temporaries of a dead save.
    const QStringList others = {
        QStringLiteral("scrapbook.ini.tmp-notes"),
        QStringLiteral("scrapbook.ini.tmp-%1-short").arg(deadPid),
        QStringLiteral("scrapbook.ini.tmp-%1-AbCdEf.txt").arg(deadPid),
        QStringLiteral("bookmark.ini.tmp-%1-AbCdEf").arg(deadPid),
        QStringLiteral("scrapbook.ini.tmp-FrEsH1"),  // the form without a process id, recent
    };
    // Each name misses in one way: notes and short have five characters where the ending has six,
    // one has .txt after it, one belongs to bookmark.ini, and the last has the right form without
    // an id but has only just been written.
    for (const QString& name : others)
        home.writeFile(name, "not ours to remove");
    // The link carries a dead save's name in the full form, so only its being a link protects it.
    // Neither the link nor its target may be touched.
    home.writeFile(QStringLiteral("target.txt"), "a link's target");
    ASSERT_TRUE(QFile::link(home.path(QStringLiteral("target.txt")),
                            home.path(QStringLiteral("scrapbook.ini.tmp-%1-LiNkEd").arg(deadPid))));
    // The form without a process id, untouched for two hours: left by an older save.
    home.writeFile(QStringLiteral("scrapbook.ini.tmp-OlDoNe"), "stale");
    const QByteArray old = QFile::encodeName(home.path(QStringLiteral("scrapbook.ini.tmp-OlDoNe")));
    // The two entries are the access time and the modification time, both set 7200 seconds back.
    // Without this the file would be as recent as FrEsH1 and would have to stay.
    struct timespec times[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, old.constData(), times, 0), 0);

    ASSERT_TRUE(platform::writeFileAtomically(path, "new"));
    QStringList expected = others;
    expected.append(QStringLiteral("scrapbook.ini.tmp-%1-LiNkEd").arg(deadPid));
    expected.append(stillSaving);
    // The running save's name is cut back to its known prefix, so that it can be compared with the
    // expected list.
    QStringList left = temporaries(home.path());
    for (QString& name : left)
        if (name.startsWith(stillSaving))
            name = stillSaving;
    expected.sort();
    left.sort();
    // Both lists are sorted, as they were built in different orders, and joined into one string so
    // that a failure prints all the names.
    EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(home.readFile(QStringLiteral("scrapbook.ini")), QByteArray("new"));
    EXPECT_EQ(home.readFile(QStringLiteral("target.txt")), QByteArray("a link's target"));

    // Once that save has been killed too, the next save takes its temporary away.
    running.kill();
    ASSERT_TRUE(platform::writeFileAtomically(path, "newer"));
    left = temporaries(home.path());
    left.sort();
    // Just this one name leaves the expected list: the look-alikes, the link and the recent file
    // must outlast a second cleanup as well.
    expected.removeAll(stillSaving);
    EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(home.readFile(QStringLiteral("scrapbook.ini")), QByteArray("newer"));
}

TEST(AtomicFile, ALinkedFileIsWrittenThroughAndStaysLinked)
{
    TempHome home;
    QDir().mkpath(home.path(QStringLiteral("dotfiles")));
    const QString real = home.path(QStringLiteral("dotfiles/option.ini"));
    ASSERT_TRUE(platform::writeFileAtomically(real, "old"));
    // The mode is set on the real file, so the check in the loop shows that a save through a link
    // takes the mode of the target.
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0600), 0);
    // A relative link, and a link to that link.
    ASSERT_EQ(::symlink("dotfiles/option.ini", QFile::encodeName(home.path(QStringLiteral("option.ini"))).constData()), 0);
    ASSERT_TRUE(QFile::link(home.path(QStringLiteral("option.ini")), home.path(QStringLiteral("alias.ini"))));

    // option.ini reaches the real file in one step and alias.ini in two. The content includes the
    // link's name, so the second pass cannot succeed on what the first one wrote.
    for (const char* name : {"option.ini", "alias.ini"}) {
        const QByteArray content = QByteArray("written through ") + name;
        ASSERT_TRUE(platform::writeFileAtomically(home.path(QString::fromLatin1(name)), content)) << name;
        EXPECT_TRUE(QFileInfo(home.path(QStringLiteral("option.ini"))).isSymLink()) << name;
        EXPECT_TRUE(QFileInfo(home.path(QStringLiteral("alias.ini"))).isSymLink()) << name;
        EXPECT_EQ(home.readFile(QStringLiteral("dotfiles/option.ini")), content) << name;
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    // Checked in both folders, because the temporary could be made beside the link or beside the
    // real file.
    EXPECT_TRUE(temporaries(home.path()).isEmpty());
    EXPECT_TRUE(temporaries(home.path(QStringLiteral("dotfiles"))).isEmpty());

    // A link to a file not there yet creates it; the link stays.
    ASSERT_TRUE(QFile::link(home.path(QStringLiteral("dotfiles/later.ini")), home.path(QStringLiteral("later.ini"))));
    ASSERT_TRUE(platform::writeFileAtomically(home.path(QStringLiteral("later.ini")), "first"));
    EXPECT_TRUE(QFileInfo(home.path(QStringLiteral("later.ini"))).isSymLink());
    EXPECT_EQ(home.readFile(QStringLiteral("dotfiles/later.ini")), QByteArray("first"));

    // Told to replace links, the write puts the file in the link's place and leaves the
    // file it pointed to alone.
    ASSERT_TRUE(platform::writeFileAtomically(home.path(QStringLiteral("alias.ini")), "own file", nullptr,
                                              platform::LinkHandling::Replace));
    EXPECT_FALSE(QFileInfo(home.path(QStringLiteral("alias.ini"))).isSymLink());
    EXPECT_EQ(home.readFile(QStringLiteral("alias.ini")), QByteArray("own file"));
    // This is still the text from the last pass of the loop, which shows that the replacing write
    // did not go through the link.
    EXPECT_EQ(home.readFile(QStringLiteral("dotfiles/option.ini")), QByteArray("written through alias.ini"));

    // A loop of links is an error, and both links stay as they were.
    ASSERT_TRUE(QFile::link(home.path(QStringLiteral("b.ini")), home.path(QStringLiteral("a.ini"))));
    // QFile::link takes the target first, so a.ini points to b.ini and b.ini back to a.ini. The
    // first link points to nothing until the second is made.
    ASSERT_TRUE(QFile::link(home.path(QStringLiteral("a.ini")), home.path(QStringLiteral("b.ini"))));
    QString error;
    // Following the links never reaches a file, so the save has to give up with a reason. Putting
    // a file in place of either link would break the rule that links stay.
    EXPECT_FALSE(platform::writeFileAtomically(home.path(QStringLiteral("a.ini")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(home.path(QStringLiteral("a.ini"))).isSymLink());
    EXPECT_TRUE(QFileInfo(home.path(QStringLiteral("b.ini"))).isSymLink());
}

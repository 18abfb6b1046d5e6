/*
 * Checks the value stack CStack and the named lock CMutex. The lock tests run a helper program as
 * a second process, because whether a mutex is really held shows only from outside. The last test
 * swaps in a fake service that plays the other program within this process. The service is a
 * global setting, so each mutex test chooses the one it needs before it creates or opens a mutex.
 */
#include "core/CMutex.h"
#include "core/CStack.h"

#include "platform/NamedMutex.h"
#include "tests/support/TempHome.h"

#include <QProcess>

#include <gtest/gtest.h>

TEST(CStack, LastInFirstOutAndReadableAtAnyDepth)
{
    CStack s;
    for (int v : {1, 2, 3})
        s.Push(v);
    // Peak counts from the bottom, starting at 1: after pushing 1, 2 and 3, position 1 is the
    // oldest value and position 3 the one that Pop returns next.
    EXPECT_EQ(s.Peak(1), QVariant(1));
    EXPECT_EQ(s.Peak(3), QVariant(3));
    EXPECT_EQ(s.Pop(), QVariant(3));
    EXPECT_EQ(s.Get_Num(), 2);
    // Positions outside the stack, like Pop on an empty one, give an invalid QVariant and no
    // error.
    EXPECT_FALSE(s.Peak(0).isValid());
    EXPECT_FALSE(s.Peak(5).isValid());
    EXPECT_EQ(s.Pop(), QVariant(2));
    EXPECT_EQ(s.Pop(), QVariant(1));
    EXPECT_FALSE(s.Pop().isValid());
    EXPECT_EQ(s.Get_Num(), 0);
    s.Push(QVariantList{1, 2, 3});
    s.Clear();
    EXPECT_EQ(s.Get_Num(), 0);
}

namespace {

// A second process that takes the mutex and holds it until it is killed.
class Holder {
public:
    explicit Holder(const QString& name)
    {
        m_process.start(QStringLiteral(FERLANE_MUTEX_HOLDER), {name});
        // Waiting for the first output matters: a started process may not have tried to take the
        // mutex yet. A helper that doesn't start or answer in ten seconds counts as not owning it.
        m_ok = m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000);
        m_answer = QString::fromUtf8(m_process.readAllStandardOutput()).trimmed();
    }
    ~Holder() { die(); }
    bool owns() const { return m_ok && m_answer == QLatin1String("owned"); }
    QString answer() const { return m_answer; }
    // Killed without a chance to release anything.
    void die()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            // Killing only sends the request. Without waiting for the end, the next Own could
            // still find the mutex held.
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
    bool m_ok = false;
    QString m_answer;
};

}  // namespace

TEST(CMutex, AnotherProcessHoldsItUntilItDies)
{
    TempHome home;
    // Null selects the real service, which other processes can see; a fake would be invisible to
    // the helper.
    platform::setMutexService(nullptr);
    const QString name = QStringLiteral("__MUTEX_ferlane");
    CMutex none;
    EXPECT_FALSE(none.Open_(name)) << "nobody created it yet";

    Holder other(name);
    ASSERT_TRUE(other.owns()) << other.answer().toStdString();
    CMutex m;
    // Create answers whether there is a usable handle, not who owns the mutex. The request for
    // ownership has no effect here, as the Own calls below show.
    EXPECT_TRUE(m.Create(name, true)) << "an existing mutex also answers true";
    EXPECT_FALSE(m.Own(0));
    EXPECT_FALSE(m.Own(50));
    CMutex opened;
    EXPECT_TRUE(opened.Open_(name));

    other.die();
    EXPECT_TRUE(m.Own(0)) << "a dead owner releases the mutex";
    // Now this process holds it: another process is refused.
    Holder late(name);
    EXPECT_EQ(late.answer(), QStringLiteral("busy"));
    // Release_ gives up ownership while m and opened keep their handles, so an open handle alone
    // does not block another process.
    m.Release_();
    Holder after(name);
    EXPECT_TRUE(after.owns());
}

TEST(CMutex, OwnerMayTakeItAgainAndRebindingReleasesFirst)
{
    TempHome home;
    platform::setMutexService(nullptr);
    CMutex m;
    EXPECT_FALSE(m.Create(QString(), false));
    EXPECT_FALSE(m.HasHandle());
    EXPECT_FALSE(m.Open_(QString()));
    ASSERT_TRUE(m.Create(QStringLiteral("_ROVIRI_KTC_"), false));
    // The owner may call Own again without blocking itself. The two calls need no matching
    // releases: the single Create below frees the mutex completely.
    EXPECT_TRUE(m.Own(0));
    EXPECT_TRUE(m.Own(200));

    // Binding to another mutex gives back the first one instead of keeping it locked.
    ASSERT_TRUE(m.Create(QStringLiteral("second"), true));
    // Only another process can prove the release, since this one would be let in again as the
    // owner.
    Holder other(QStringLiteral("_ROVIRI_KTC_"));
    EXPECT_TRUE(other.owns());
    other.die();

    // Delete releases and closes.
    m.Delete();
    EXPECT_FALSE(m.HasHandle());
    Holder again(QStringLiteral("second"));
    EXPECT_TRUE(again.owns());
}

TEST(CMutex, InitialOwnershipGoesOnlyToTheCreatorOfANewMutex)
{
    TempHome home;
    platform::setMutexService(nullptr);
    const QString name = QStringLiteral("initial");
    CMutex first;
    ASSERT_TRUE(first.Create(name, true));
    EXPECT_EQ(Holder(name).answer(), QStringLiteral("busy")) << "the creator owns a new mutex";
    first.Delete();

    // This handle keeps the mutex in existence without owning it, so the next Create finds an
    // existing mutex that is free and still does not get it.
    CMutex handleOnly;
    ASSERT_TRUE(handleOnly.Create(name, false));
    CMutex late;
    ASSERT_TRUE(late.Create(name, true)) << "an existing mutex answers true";
    EXPECT_TRUE(Holder(name).owns()) << "but is not owned by asking at creation";
}

TEST(CMutex, FakeServiceLetsTestsPlayTheOtherProgram)
{
    auto fake = std::make_unique<platform::FakeMutexService>();
    // The service takes over the fake, so this pointer is kept to steer it and may be used only
    // until the service is replaced at the end.
    platform::FakeMutexService* f = fake.get();
    platform::setMutexService(std::move(fake));
    f->setHeldElsewhere(QStringLiteral("_ROVIRI_KTC_"), true);
    CMutex m;
    EXPECT_TRUE(m.Open_(QStringLiteral("_ROVIRI_KTC_")));
    EXPECT_FALSE(m.Own(200));
    f->setHeldElsewhere(QStringLiteral("_ROVIRI_KTC_"), false);
    EXPECT_TRUE(m.Own(0));
    EXPECT_TRUE(f->isOwned(QStringLiteral("_ROVIRI_KTC_")));
    m.Delete();
    EXPECT_FALSE(f->isOwned(QStringLiteral("_ROVIRI_KTC_")));
    EXPECT_FALSE(m.Open_(QStringLiteral("never")));

    CMutex creator;
    ASSERT_TRUE(creator.Create(QStringLiteral("fresh"), true));
    EXPECT_TRUE(f->isOwned(QStringLiteral("fresh")));
    creator.Delete();
    // Deleting the creator closed the last handle and the name was gone, so the same Create call
    // makes a new mutex and owns it.
    CMutex second;
    ASSERT_TRUE(second.Create(QStringLiteral("fresh"), true));
    EXPECT_TRUE(f->isOwned(QStringLiteral("fresh"))) << "nobody holds a handle: a new mutex";
    // The third handle keeps the name alive after the second is deleted. That is the one
    // difference from the step above, and it turns the same request into one without ownership.
    CMutex third;
    ASSERT_TRUE(third.Create(QStringLiteral("fresh"), false));
    second.Delete();
    CMutex fourth;
    ASSERT_TRUE(fourth.Create(QStringLiteral("fresh"), true));
    EXPECT_FALSE(f->isOwned(QStringLiteral("fresh"))) << "another handle exists: not new";
    platform::setMutexService(nullptr);
}

#include "update/ProgramUpdate.h"
#include "update/ProgramUpdateHost.h"

#include "web/CHttp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The update's questions that need no site: nothing here is ever fetched.
class NoSiteHost : public ProgramUpdateHost {
public:
    void Speak(const QString&) override {}
    void Set_Text(const QString&) override {}
    bool ConfirmYN(const QString&) override { return false; }
    void Pump_Messages() override {}
    CHttp& Http() override { return http; }
    void Update_Exit() override {}

    CHttp http;
};

ProgramUpdate::Trust site(int port = 0)
{
    return {ReleaseSignature::PublicKey{}, QStringLiteral("https"), QStringLiteral("updates.example.org"), port};
}

TEST(UpdateSiteAddress, OnlyTheSitesSchemeHostAndPortAreFetched)
{
    NoSiteHost host;
    const struct {
        const char* url;
        bool onSite;
        bool onSiteWithPort;
    } cases[] = {
        {"https://updates.example.org/version.txt", true, false},
        {"HTTPS://Updates.Example.ORG/updurl.txt", true, false},  // scheme and host know no case
        {"https://updates.example.org:8443/version.txt", false, true},
        {"http://updates.example.org/version.txt", false, false},  // never in the clear
        {"https://updates.example.org", false, false},  // no path: the host could go on
        {"https://updates.example.org.attacker.test/version.txt", false, false},
        {"https://updates.example.org@attacker.test/version.txt", false, false},
        {"https://updates.example.org:8443@attacker.test/version.txt", false, false},
        {"https://attacker.test/updates.example.org/version.txt", false, false},
        {"https://updates.example.org/a b", false, false},  // blanks and controls read apart
        {"https://updates.example.org/a\tb", false, false},
        {"https://updates.example.org/a\\..\\b", false, false},
        {"https://updates.example.org/\x7f", false, false},
        {"", false, false},
    };
    const ProgramUpdate plain(host, site());
    const ProgramUpdate withPort(host, site(8443));
    for (const auto& c : cases) {
        const QString url = QString::fromUtf8(c.url);
        EXPECT_EQ(plain.Is_SiteAddress(url), c.onSite) << c.url;
        EXPECT_EQ(withPort.Is_SiteAddress(url), c.onSiteWithPort) << c.url;
    }
    // A trust without a site fetches nothing.
    const ProgramUpdate nowhere(host, {ReleaseSignature::PublicKey{}, QString(), QString(), 0});
    EXPECT_FALSE(nowhere.Is_SiteAddress(QStringLiteral("https://updates.example.org/version.txt")));
}

TEST(UpdatePrefix, OnlyAnExistingFolderIsUpdatedInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a-file"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(ProgramUpdate::Is_WritablePrefix(dir.path()));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    EXPECT_TRUE(ProgramUpdate::Is_WritablePrefix(dir.path()));
    EXPECT_FALSE(ProgramUpdate::Is_WritablePrefix(QString()));
    EXPECT_FALSE(ProgramUpdate::Is_WritablePrefix(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(ProgramUpdate::Is_WritablePrefix(file));
}

}  // namespace

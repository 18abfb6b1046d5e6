/*
 * Walks a four-page wizard forwards and backwards and checks its speech, its volume and speed keys
 * and the settings it writes. Pages count from 0 to 3, and the fixture gives them the titles A to
 * D. Command1(0) goes back and Command1(1) goes on, as Return does; on the last page it finishes.
 * A volume change reaches the settings and the services at once, while the style is checked after
 * the finish.
 */
#include "DialogFixture.h"

#include "data/names/CaptionEntries.h"
#include "data/names/OptionIndex.h"
#include "dialogs/InitialWizard.h"

#include "core/Cp932.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <vector>

namespace {

class InitialWizardTest : public DialogTest {
protected:
    // Page titles A to D.
    InitialWizardTest()
    {
        // Both caption files get the short titles, so the language in use makes no difference.
        for (const QString& lang : {QStringLiteral("ja"), QStringLiteral("en")}) {
            const QString file = CStringTable::CaptionFile(lang);
            QByteArray bytes = home.readFile(file);
            // The file is in code page 932, so the text to find must be encoded the same way or
            // nothing would be replaced.
            bytes.replace(Cp932::encode(e(Caption::WizardPages)), "A,B,C,D");
            home.writeFile(file, bytes);
        }
        // The base constructor loaded the captions before they were changed, so the table has to
        // be loaded again.
        table.InitInstance();
    }
    QString title(const char* t) { return QString::fromLatin1(t) + e(Caption::PageSuffix); }
};

TEST_F(InitialWizardTest, PagesSpeakTheirTitleAndHelpAndSkipLevelsWithoutOwnSpeech)
{
    struct Case {
        const char* name;
        int vsource;
        bool allSpeak;
        std::vector<int> pagesForward;
    };
    // pagesForward lists the page reached by each Return from page 0. Without the program's own
    // voice, pages 1 and 2 are skipped and the first Return leads to page 3.
    for (const Case& c : {Case{"own voice", 3, false, {1, 2, 3}}, Case{"no voice", 1, false, {3}},
                          Case{"speak-all reader", 5, true, {3}}}) {
        SCOPED_TRACE(c.name);
        services.vsource = c.vsource;
        services.allSpeak = c.allSpeak;
        InitialWizard wizard;
        wizard.Initialize();
        runModal(wizard, [&] {
            EXPECT_EQ(wizard.Page(), 0);
            EXPECT_EQ(spoken().last(), title("A") + e(Caption::CommaSeparator) + QStringLiteral("help(") + title("A") + QLatin1Char(')'));
            for (int page : c.pagesForward) {
                key(Qt::Key_Return);
                EXPECT_EQ(wizard.Page(), page);
            }
            // The last page's explanation and the chosen style are two parts of the message.
            EXPECT_EQ(spoken().last(), title("D") + e(Caption::CommaSeparator) + QStringLiteral("help(") + title("D") + QStringLiteral(")") +
                                           e(Caption::PartSeparator) + e(Caption::ValueBefore) + e(Caption::WizardStyleNormal) + e(Caption::ValueAfter));
            // The wizard stands on the last listed page, so the way back starts one before it: {1,
            // 2, 3} expects 2, then 1, and {3} expects nothing here. The click after the loop
            // leads to page 0 in every case. The list must not be empty.
            for (auto it = c.pagesForward.rbegin() + 1; it != c.pagesForward.rend(); ++it) {
                wizard.Command1(0)->click();
                EXPECT_EQ(wizard.Page(), *it);
            }
            wizard.Command1(0)->click();
            EXPECT_EQ(wizard.Page(), 0);
            key(Qt::Key_Escape);
        });
        // Leaving by Esc does not keep the wizard from calling Do_InitialSetting.
        EXPECT_TRUE(services.log.contains(QStringLiteral("initial setting")));
    }
}

TEST_F(InitialWizardTest, ArrowsSetVolumeWithinItsRangeAndArrowsOnPageZeroPass)
{
    settings.Set_(Option::MainVolume, QStringLiteral("9"));
    InitialWizard wizard;
    wizard.Initialize();
    runModal(wizard, [&] {
        key(Qt::Key_Up);
        EXPECT_EQ(settings.Get_(Option::MainVolume), QStringLiteral("9")) << "page 0 leaves arrows alone";
        wizard.Command1(1)->click();
        spoken();
        key(Qt::Key_Up);
        // Up has raised 9 to 10, the top of the range. Right cannot go higher, but the level is
        // still spoken and set again, hence the two "volume 10" entries below.
        key(Qt::Key_Right);
        EXPECT_EQ(spoken(), (QStringList{e(Caption::WizardVolume) + QStringLiteral("10"), e(Caption::WizardVolume) + QStringLiteral("10")}));
        EXPECT_EQ(settings.Get_(Option::MainVolume), QStringLiteral("10"));
        wizard.Command1(1)->click();
        // On page 2 the same arrows change the speed, which accounts for the single speed entry.
        key(Qt::Key_Left);
        key(Qt::Key_Escape);
    });
    EXPECT_EQ(services.log.filter(QStringLiteral("volume")), (QStringList{"volume 10", "volume 10"}));
    EXPECT_EQ(services.log.filter(QStringLiteral("speed")).size(), 1);
    EXPECT_EQ(settings.Get_(Option::MainVolume), QStringLiteral("10")) << "Esc keeps the volume";
}

TEST_F(InitialWizardTest, EachButtonIsSpokenAsItReadsOnEveryPage)
{
    services.vsource = 3;
    InitialWizard wizard;
    wizard.Initialize();
    runModal(wizard, [&] {
        // The first button focus of a showing is silent; the walk starts on Next.
        wizard.Command1(2)->setFocus();
        wizard.Command1(1)->setFocus();
        for (int page = 1; page <= 3; ++page) {
            // click() does not move the focus, so it is still on Next when the loop below starts.
            wizard.Command1(1)->click();
            ASSERT_EQ(wizard.Page(), page);
            // Next comes last because it holds the focus at the start. Setting the focus on a
            // widget that already has it sends no event, and nothing would be spoken.
            for (int i : {2, 0, 1}) {
                SCOPED_TRACE(testing::Message() << "page " << page << ", button " << i);
                spoken();
                wizard.Command1(i)->setFocus();
                // The expected speech is built from the text now on the button, so a label that
                // changes with the page is covered.
                const QString shown = wizard.Command1(i)->text();
                EXPECT_EQ(spoken(), QStringList{table.Get_AtFocus2(shown, CStringTable::Button)});
            }
        }
        // The last page's Next reads Finish, and says so.
        EXPECT_EQ(wizard.Command1(1)->text(), e(Caption::WizardFinish));
        key(Qt::Key_Escape);
    });
}

TEST_F(InitialWizardTest, FinishWritesTheChosenStyle)
{
    // The four strings are the expected ColourScheme, FontSize, Font and DialogSounds, in that
    // order.
    struct Case {
        const char* name;
        std::vector<int> arrows;
        QString s24, s22, s36, s63;
    };
    // Rows list the keys pressed, not a distance between styles: no key gives style 1, two Downs
    // give style 2 and one Left gives style 3.
    const std::vector<Case> cases = {
        {"style 1", {}, QStringLiteral("0"), QStringLiteral("11"), e(Caption::WizardFontNormal), QStringLiteral("3")},
        {"style 2", {Qt::Key_Down, Qt::Key_Down}, QStringLiteral("1"), QStringLiteral("28"), e(Caption::WizardFontLarge), QStringLiteral("3")},
        {"style 3 wraps backwards and turns sounds off", {Qt::Key_Left}, QStringLiteral("0"), QStringLiteral("11"), e(Caption::WizardFontQuiet),
         QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row, so the 0 in the last row must come from its style and the 3 in
        // the others is not a leftover.
        settings.Set_(Option::DialogSounds, QStringLiteral("3"));
        InitialWizard wizard;
        wizard.Initialize();
        runModal(wizard, [&] {
            // Three Returns lead from page 0 to page 3, which needs the fixture's default voice
            // source; with other sources pages are skipped. The fourth Return, after the arrows,
            // finishes.
            for (int i = 0; i < 3; ++i)
                key(Qt::Key_Return);
            ASSERT_EQ(wizard.Page(), 3);
            for (int k : c.arrows)
                key(k);
            key(Qt::Key_Return);
        });
        EXPECT_EQ(settings.Get_(Option::ColourScheme), c.s24);
        EXPECT_EQ(settings.Get_(Option::FontSize), c.s22);
        EXPECT_EQ(settings.Get_(Option::Font), c.s36);
        EXPECT_EQ(settings.Get_(Option::DialogSounds), c.s63);
        // Expected for each style alike.
        EXPECT_EQ(settings.Get_(Option::SiteTree), QStringLiteral("1"));
    }
    EXPECT_EQ(sounds.played, QStringList{}) << "the wizard plays no sound";
}

}  // namespace

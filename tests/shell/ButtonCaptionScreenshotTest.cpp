// Screenshots of the real main window on an X server (Xvfb): every shortcut button and every
// button of the text toolbar shows its whole caption, in both interface languages, at the
// window's first layout and after the zoom command made its fonts large. A caption is whole when
// the ink drawn inside the button is as wide and as high as the caption drawn without any
// clipping in the button's own font, and does not touch the button's edges.
#include "ShellTestSupport.h"

#include "controls/toolbar/Sundrell.h"
#include "core/CSettings.h"
#include "core/GlobalDef.h"
#include "data/names/OptionIndex.h"
#include "search/CSearchSites.h"
#include "voicemenu/VoiceMenu.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A caption's ink: the dark pixels on the light face of a button.
bool isInk(QRgb pixel)
{
    return qGray(pixel) < 110;
}

// The smallest rectangle around the ink inside `area` of the image; null when there is none.
QRect inkBounds(const QImage& image, const QRect& area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The ink of a caption drawn dark on white without clipping, in the font a button draws it in.
QRect unclippedInk(const QString& text, const QFont& font)
{
    const QFontMetrics fm(font);
    QImage image(fm.horizontalAdvance(text) + 4 * fm.height(), 3 * fm.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(image.rect(), Qt::AlignCenter, text);
    }
    return inkBounds(image, image.rect());
}

QList<QPushButton*> captionButtons(QWidget& window)
{
    QList<QPushButton*> buttons;
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        const QString name = b->objectName();
        if ((name.startsWith(QLatin1String("Command_STD")) || name.startsWith(QLatin1String("Command_Ary_")))
            && b->isVisibleTo(&window) && !b->text().trimmed().isEmpty())
            buttons.append(b);
    }
    return buttons;
}

// Takes the X server's picture of the window and checks every caption button in it.
void expectWholeCaptions(shell::MainForm& form, const QString& when)
{
    form.repaint();
    QApplication::processEvents();
    QScreen* screen = form.screen();
    ASSERT_NE(screen, nullptr);
    const QImage shot = screen->grabWindow(form.winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    const double ratio = shot.width() / double(form.width());
    const QList<QPushButton*> buttons = captionButtons(form);
    ASSERT_GE(buttons.size(), 5) << when.toStdString();
    if (const QByteArray keep = qgetenv("FERLANE_SCREENSHOT_DIR"); !keep.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(keep)).filePath(QString(when).replace(QLatin1Char(' '), QLatin1Char('_'))
                                                              + QStringLiteral(".png")));
    for (QPushButton* b : buttons) {
        SCOPED_TRACE((when + QStringLiteral(": ") + b->objectName() + QStringLiteral(" \"") + b->text()
                      + QLatin1Char('"'))
                         .toStdString());
        const QRect place(b->mapTo(&form, QPoint(0, 0)) * ratio, b->size() * ratio);
        ASSERT_TRUE(shot.rect().contains(place));
        // Inside the button's frame.
        const QRect face = place.adjusted(2, 2, -2, -2);
        const QRect drawn = inkBounds(shot, face);
        const QRect whole = unclippedInk(b->text(), b->font());
        ASSERT_FALSE(drawn.isNull()) << "no caption is drawn";
        EXPECT_NEAR(drawn.width(), whole.width() * ratio, 1.0 + ratio) << "the caption is cut at the sides";
        EXPECT_NEAR(drawn.height(), whole.height() * ratio, 1.0 + ratio) << "the caption is cut at the top or bottom";
        EXPECT_GT(drawn.left(), face.left());
        EXPECT_LT(drawn.right(), face.right());
        EXPECT_GT(drawn.top(), face.top());
        EXPECT_LT(drawn.bottom(), face.bottom());
    }
}

TEST(ButtonCaptions, EveryCaptionIsDrawnWholeInBothLanguagesAndAtLargeFonts)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb";
    struct Language {
        const char* name;
        const char* locale;
    };
    for (const Language& l : {Language{"en", "C.UTF-8"}, Language{"ja", "ja_JP.UTF-8"}}) {
        SCOPED_TRACE(l.name);
        ShellSession s;
        const ScopedEnv language("LC_ALL", QByteArray(l.locale));
        ASSERT_TRUE(s.start());
        const QString lang = QString::fromLatin1(l.name);
        // A site on a function key puts its name on the text toolbar.
        ASSERT_TRUE(s.form->Menu()->Sites().Regist_FunctionKey(1, 5));
        static_cast<MenuHost&>(*s.form).Switch_FontSize();
        expectWholeCaptions(*s.form, lang + QStringLiteral(" at start"));
        // The zoom command up to the first size that maximises the window, then to the largest.
        while (GlobalDef::g_Settings->Get_(Option::FontSize).toInt() < 28)
            s.form->Menu()->Zoom_UpDown(true);
        expectWholeCaptions(*s.form, lang + QStringLiteral(" at ") + GlobalDef::g_Settings->Get_(Option::FontSize));
        for (QString before; before != GlobalDef::g_Settings->Get_(Option::FontSize);) {
            before = GlobalDef::g_Settings->Get_(Option::FontSize);
            s.form->Menu()->Zoom_UpDown(true);
        }
        expectWholeCaptions(*s.form, lang + QStringLiteral(" at ") + GlobalDef::g_Settings->Get_(Option::FontSize));
    }
}

}  // namespace

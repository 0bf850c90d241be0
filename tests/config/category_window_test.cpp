// The chooser as a real window: a dialog of the window it opens over (so it stays in front of it
// and the window manager frames it as that window's dialog), and outlined by itself, so it does
// not melt into the window under it where nothing frames it (a bare X server).

#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <QWindow>

#include "category_fixture.h"
#include "config/category_chooser.h"
#include "platform/ui/qt_ui.h"

namespace kelvora::config::test {
namespace {

class CategoryWindow : public CategoryFixture {};

TEST_F(CategoryWindow, TheChooserIsADialogOfTheWindowUnderItAndOutlinesItself) {
    ui::QtUi screen(keys, clock);
    QWidget main;
    main.resize(800, 600);
    main.show();
    screen.setMainWindow(&main);
    CategoryForm form(state, false);
    QWindow* owner = nullptr;
    QImage image;
    QTimer::singleShot(0, [&] {
        if (QWindow* shown = form.windowHandle()) owner = shown->transientParent();
        image = form.grab().toImage();
        form.done(0);
    });
    (void)screen.runModal(form);
    EXPECT_EQ(owner, main.windowHandle());
    ASSERT_FALSE(image.isNull());
    const QRgb outline = form.palette().color(QPalette::Dark).rgb();
    for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)})
        EXPECT_EQ(image.pixel(corner), outline) << corner.x() << "," << corner.y();
}

}  // namespace
}  // namespace kelvora::config::test

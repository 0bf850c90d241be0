#pragma once
// The demo shop's printing as the set-up tool lays it out (the stations' default printer chosen,
// the layouts in the program folder), and a catcher of the print previews that follow.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QStringList>
#include <QTimer>

#include "demo_printing.h"
#include "support/demo_shop.h"

namespace kelvora::app {

// Closes every print preview that opens and notes its title.
class PreviewCatcher {
  public:
    PreviewCatcher() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
                if (preview == nullptr || !preview->isVisible()) continue;
                titles.push_back(preview->windowTitle());
                preview->reject();
            }
        });
        timer_.start();
    }
    QStringList titles;

  private:
    QTimer timer_;
};

// The open demo shop's stations given the default printer and the shipped layouts.
inline void layOutDemoPrinting(testing::DemoShopRun& shop) {
    ASSERT_TRUE(shop.db.close("LOCAL").ok());
    ASSERT_TRUE(shop::useDefaultPrinters(shop.program).ok());
    ASSERT_TRUE(shop.db.open("LOCAL").ok());
    const QDir layouts(QStringLiteral(KELVORA_SOURCE_DIR "/layouts"));
    for (const QString& name : layouts.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(layouts.filePath(name), shop.program + u'/' + name));
}

}  // namespace kelvora::app

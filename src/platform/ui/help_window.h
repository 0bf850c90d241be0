#pragma once
// The program's help: HTML pages shipped in the program's help/ folder, shown in one modeless
// window of our own (no browser needed, anchors work). Topic names ("Inventory Parameters") map to
// pages.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTextBrowser>

#include "platform/os/status.h"
#include "platform/ui/ui.h"

namespace kelvora::ui {

class HelpWindow final : public QTextBrowser {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
};

class HelpService final : public HelpViewer {
  public:
    // `helpFolder` holds the pages; `contentsPage` is shown for an empty topic and for the
    // program's own name, which F1 on the main window and Help > Contents ask for.
    explicit HelpService(QString helpFolder, QString contentsPage = QStringLiteral("index.htm"));
    ~HelpService() override;
    HelpService(const HelpService&) = delete;
    HelpService& operator=(const HelpService&) = delete;

    void addTopic(const QString& topic, const QString& page);

    // Shows the page (a page name such as "mainview.htm#historytab", or a topic name) at the
    // anchor, opening the window when needed and bringing it to the front. A page name is found
    // whatever its case. NotFound, saying "No help page <page> is installed.", when no such page.
    [[nodiscard]] os::Status show(const QString& pageOrTopic, const QString& anchor = {});

    // The Ui's F1 and help buttons.
    [[nodiscard]] os::Status showTopic(const QString& topic, const QString& anchor) override {
        return show(topic, anchor);
    }

    // The window, once shown.
    [[nodiscard]] HelpWindow* window() const { return window_.data(); }

  private:
    QString helpFolder_;
    QString contentsPage_;
    QHash<QString, QString> topics_;  // lower-cased topic -> page
    QPointer<HelpWindow> window_;
};

}  // namespace kelvora::ui

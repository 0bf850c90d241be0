#include "platform/ui/help_window.h"

#include <QUrl>

#include "platform/os/paths.h"

namespace kelvora::ui {

HelpWindow::HelpWindow(QWidget* parent) : QTextBrowser(parent) {
    setWindowFlag(Qt::Window);
    // Closing just hides the window, so the next show reuses it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setOpenExternalLinks(true);
    setWindowTitle(QStringLiteral("Help"));
    resize(760, 560);
}

HelpService::HelpService(QString helpFolder, QString contentsPage)
    : helpFolder_(std::move(helpFolder)), contentsPage_(std::move(contentsPage)) {
    addTopic(QStringLiteral("Kelvora"), contentsPage_);
}

HelpService::~HelpService() {
    // The window has no parent to delete it.
    delete window_.data();
}

void HelpService::addTopic(const QString& topic, const QString& page) {
    topics_.insert(topic.toLower(), page);
}

os::Status HelpService::show(const QString& pageOrTopic, const QString& anchor) {
    QString page = pageOrTopic.isEmpty() ? contentsPage_ : pageOrTopic;
    if (const auto topic = topics_.constFind(page.toLower()); topic != topics_.constEnd())
        page = *topic;
    QString fragment = anchor;
    if (const qsizetype hash = page.indexOf(QLatin1Char('#')); hash >= 0) {
        if (fragment.isEmpty()) fragment = page.mid(hash + 1);
        page.truncate(hash);
    }
    const auto path = os::findFileCI(helpFolder_, page);
    if (!path)
        return {os::ErrorCode::NotFound,
                QStringLiteral("No help page ") + page + QStringLiteral(" is installed.")};

    if (!window_) window_ = new HelpWindow;
    QUrl url = QUrl::fromLocalFile(*path);
    if (!fragment.isEmpty()) url.setFragment(fragment);
    window_->setSource(url);
    window_->show();
    window_->raise();
    window_->activateWindow();
    return os::Status::success();
}

}  // namespace kelvora::ui

#pragma once
// The application object: catches what an event handler throws and hands it to the error handler
// (os::reportFailure), so no exception crosses the event loop.

#include <QApplication>

namespace kelvora::ui {

class Application : public QApplication {
    Q_OBJECT
  public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // How many events are being handled at this moment, one inside another: 1 while the event
    // loop itself hands out an event and no procedure is running below it.
    [[nodiscard]] static int handlingDepth() noexcept { return depth_; }

  private:
    static inline int depth_ = 0;
};

}  // namespace kelvora::ui

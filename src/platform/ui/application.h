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
};

}  // namespace kelvora::ui

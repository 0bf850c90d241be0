#include "platform/ui/application.h"

#include "platform/os/program_error.h"

namespace kelvora::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    struct Depth {
        Depth() noexcept { ++depth_; }
        ~Depth() { --depth_; }
    } depth;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The failed event is dropped; returning to the event loop is the "resume after the failing
        // step" of the error handler.
        os::reportFailure(std::current_exception());
        return false;
    }
}

}  // namespace kelvora::ui

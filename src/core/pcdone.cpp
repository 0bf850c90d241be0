#include "core/pcdone.h"

#include <QEvent>
#include <QTimer>
#include <algorithm>

#include "core/default_form.h"

namespace kelvora::core {

bool pcdone(RunState& rs, bool show, double percent, const QString& message) {
    if (show) rs.ui().percent(std::clamp(percent, 0.0, 100.0), message);
    return true;
}

bool pcdone(RunState& rs) {
    rs.ui().closePercent();
    return true;
}

bool pcdone(RunState& rs, bool) {
    return pcdone(rs);
}
bool pcdone(RunState& rs, bool, double) {
    return pcdone(rs);
}

namespace {

class FocusRestorer final : public DefaultForm {
  public:
    FocusRestorer() {
        setObjectName(QStringLiteral("GetFocus"));
        setWindowTitle(QStringLiteral("Restoring inventory window"));
        ui::Decoration d = decoration();
        // Centring is switched off before the geometry is set, since it would work against the x
        // of -2000; with a width of 100 the form ends at -1900.
        d.centred = false;
        setDecoration(d);
        setGeometry(-2000, 0, 100, 20);
    }

  protected:
    void showEvent(QShowEvent* e) override {
        DefaultForm::showEvent(e);
        // Where the window manager never hands the focus to a window out of sight, it still goes.
        QTimer::singleShot(1000, this, [this] {
            if (!isClosed()) done(0);
        });
    }
    bool event(QEvent* e) override {
        // Queued: the activation can come while the form is being shown, before its loop runs,
        // and a close then would leave that loop running with nothing left to end it.
        if (e->type() == QEvent::WindowActivate || e->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(
                this, [this] { done(0); }, Qt::QueuedConnection);
        return DefaultForm::event(e);
    }
};

}  // namespace

void GetFocus(RunState& rs) {
    FocusRestorer form;
    (void)rs.ui().runModal(form);
}

}  // namespace kelvora::core

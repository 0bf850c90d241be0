/*
 * A timer drives tick, which drops dead entries and then re-reads the shared grids that are
 * visible.
 */
#include "platform/ui/grid_refresher.h"

#include <algorithm>

#include "platform/ui/busy_guard.h"

namespace kelvora::ui {

GridRefresher::GridRefresher(QObject* parent) : QObject(parent) {
    timer_.setInterval(kPeriodMs);
    connect(&timer_, &QTimer::timeout, this, &GridRefresher::tick);
}

void GridRefresher::add(TableGridModel* model, QWidget* shownBy) {
    // hasWidget tells a widget since destroyed from one never given; both leave a null pointer.
    entries_.push_back({model, shownBy, shownBy != nullptr});
}

void GridRefresher::tick() {
    if (BusyGuard::active()) {
        owed_ = true;
        return;
    }
    owed_ = false;
    std::erase_if(entries_, [](const Entry& e) {
        return e.model.isNull() || (e.hasWidget && e.shownBy.isNull());
    });
    // A copy: a refresh emits signals whose slots may add grids.
    const std::vector<Entry> entries = entries_;
    for (const Entry& e : entries) {
        // Tested again because an earlier refresh in this loop may have destroyed the grid.
        if (e.model.isNull() || !e.model->sharedTable()) continue;
        if (e.hasWidget && (e.shownBy.isNull() || !e.shownBy->isVisible())) continue;
        e.model->refreshRows();
    }
}

}  // namespace kelvora::ui

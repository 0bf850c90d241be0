#pragma once
// The 5-second refresh of shared tables: every grid over a shared table that is on screen re-reads
// its rows, so other workstations' changes show within one period. A tick while a BusyGuard is up
// does nothing but remember that a refresh is owed; the next tick after the guards are down does
// it. Grids leave the refresher when they are destroyed.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "platform/ui/table_grid_model.h"

namespace kelvora::ui {

class GridRefresher final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kPeriodMs = 5000;

    explicit GridRefresher(QObject* parent = nullptr);

    // `shownBy`: the widget whose visibility decides whether the grid is on screen; without one
    // the grid is always refreshed.
    void add(TableGridModel* model, QWidget* shownBy = nullptr);
    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    [[nodiscard]] bool owed() const noexcept { return owed_; }

    // One period's work (the timer's slot; tests call it directly).
    void tick();

  private:
    struct Entry {
        QPointer<TableGridModel> model;
        QPointer<QWidget> shownBy;
        bool hasWidget = false;
    };
    std::vector<Entry> entries_;
    QTimer timer_;
    bool owed_ = false;
};

}  // namespace kelvora::ui

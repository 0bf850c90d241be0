#pragma once
// The debug console (Alt+0): where the program stands (who called it, the modal depth, the tables
// in use and their records) for everyone; at access level 5, checked at each use, a fixed set of
// diagnostic commands and the run's values by pattern. Nothing here runs code, starts programs or
// writes files. On exit every table goes back to the record it stood on and the table selected
// before is selected again. "(IF YOU GET STUCK)" ends the program at once, without the logout.

#include <QLineEdit>
#include <QString>
#include <vector>

#include "platform/dbf/session.h"
#include "platform/ui/form.h"
#include "platform/ui/table_grid_model.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::menu {

// "DEBUG BROWSE": an editable grid over one open table, every field but a password; each saved
// edit writes one change-log row (the table's name + " - Debug edit").
class DebugBrowse final : public ui::Form {
    Q_OBJECT
  public:
    DebugBrowse(core::RunState& rs, dbf::WorkArea& area, QWidget* parent = nullptr);
    [[nodiscard]] ui::TableGridModel* model() const { return model_; }

  private:
    ui::TableGridModel* model_;
};

class DebugConsole final : public ui::Form {
    Q_OBJECT
  public:
    DebugConsole(core::RunState& rs, const QString& calledFrom, QWidget* parent = nullptr);

    // The output of a command line ("LIST", "GO n", "SELECT alias", "HELP"); empty below level 5.
    QString runCommand(const QString& line);
    // The run's values whose names match the pattern (* and ?; all when empty).
    QString variablesLike(const QString& pattern);
    void stuck();
    // Opens the browse of the table in this work area (level 5 only); false when refused.
    bool browse(int areaNumber);
    [[nodiscard]] QStringList infoLines() const { return info_; }

  protected:
    void onClose() override;

  private:
    [[nodiscard]] bool levelFive() const;

    core::RunState& rs_;
    QStringList info_;
    std::vector<dbf::AreaInfo> areas_;
    int selected_ = 0;
};

void debug(core::RunState& rs, const QString& calledFrom = {});

}  // namespace kelvora::menu

#pragma once
// The report viewer `Repshow`: the lines of PawnTemp in a read-only grid of one column under the
// column heading, the heading line in a label above it. With line details the current line is
// highlighted and "Show Line Details" types Alt+F12, to which the calling report has bound its
// line-detail routine. "Exit" (and Esc) closes it.

#include <QString>

#include "core/run_state.h"
#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace kelvora::ui {
class TableGridView;
}

namespace kelvora::reports {

// The key the viewer types for the line details.
[[nodiscard]] QKeyCombination lineDetailsKey();

class RepshowForm final : public ui::Form {
    Q_OBJECT
  public:
    RepshowForm(core::RunState& rs, const QString& title, const QString& columnHeading,
                const QString& headingLine, bool showDetails);

    [[nodiscard]] ui::TableGridView* grid() const { return grid_; }
    [[nodiscard]] QLabel* headingLabel() const { return heading_; }
    [[nodiscard]] QPushButton* detailsButton() const { return details_; }
    // The column heading the grid shows.
    [[nodiscard]] QString columnHeading() const;
    // The line the grid shows in `row` (from 0).
    [[nodiscard]] QString lineAt(int row) const;
    [[nodiscard]] int lineCount() const;

    void pressDetails();
    void pressExit() { done(0); }

  private:
    core::RunState& rs_;
    ui::TableGridView* grid_ = nullptr;
    QLabel* heading_ = nullptr;
    QPushButton* details_ = nullptr;
};

// Opens the viewer over PawnTemp, from its first line; returns when it is closed.
void Repshow(core::RunState& rs, const QString& title, const QString& columnHeading,
             const QString& headingLine, bool showDetails);

}  // namespace kelvora::reports

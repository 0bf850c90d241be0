#pragma once
// The duplicate warning (`DUPVend`, "Possible Duplicate Warning"): the new entry from the record
// variables beside a previous record of the same last name. "Use New Entry" (Alt+N) closes with 0,
// "Use Previous Record" (Alt+P) with that record's number; there is no other way out.

#include <QString>

#include "platform/ui/form.h"

class QLabel;

namespace kelvora::core {
class RunState;
}
namespace kelvora::dbf {
class WorkArea;
}

namespace kelvora::records {

class DupVendForm final : public ui::Form {
    Q_OBJECT
  public:
    // `vendors` stands on the previous record.
    DupVendForm(core::RunState& state, const dbf::WorkArea& vendors);

    [[nodiscard]] QString newEntryLine() const;
    [[nodiscard]] QString previousLine() const;

    void pressUseNew() { done(0); }
    void pressUsePrevious() { done(previous_); }

  private:
    QLabel* newLine_;
    QLabel* previousLine_;
    int previous_;
};

}  // namespace kelvora::records

#pragma once
// The rows of a work area as a layout's data: every shown row in the area's order and filter, from
// the top; named values come from the caller's extra values, the run state's variables and, as
// "ALIAS.field", from the current row of another open area.

#include "core/report_values.h"
#include "core/run_state.h"
#include "platform/print/row_source.h"

namespace kelvora::core {

[[nodiscard]] QVariant toVariant(const dbf::Value& value);

class WorkAreaRows final : public print::RowSource {
  public:
    WorkAreaRows(RunState& rs, dbf::WorkArea& area, const ReportValues* extra = nullptr)
        : rs_(rs), area_(area), extra_(extra) {}

    bool next() override;
    [[nodiscard]] std::optional<QVariant> field(const QString& name) const override;
    [[nodiscard]] std::optional<QVariant> variable(const QString& name) const override;

  private:
    RunState& rs_;
    dbf::WorkArea& area_;
    const ReportValues* extra_;
    bool started_ = false;
};

}  // namespace kelvora::core

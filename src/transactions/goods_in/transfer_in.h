#pragma once
// The store transfer-in file: another store's transfer-out (the TRX layout) read in as Buy lines.
// The file comes from outside, so it is opened read-only under the alias Transfer and checked
// whole before any line is taken: its layout, its header against its size, every memo pointer and
// every row's quantity and amounts. The shop's own tables are refused.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "core/run_state.h"

namespace kelvora::transactions {

inline constexpr const char* kTransferAlias = "Transfer";

// Why the file at `path` cannot be read in; nullopt when it can.
[[nodiscard]] std::optional<std::string> transferFileRefusal(core::RunState& rs,
                                                             const QString& path);

class TransferIn {
  public:
    // The file dialog, the checks and the open; false (after the box for a refused file) when
    // nothing is open.
    bool choose(core::RunState& rs);
    // Opens the file without asking; false (after the box) when it is refused.
    bool open(core::RunState& rs, const QString& path);
    [[nodiscard]] bool isOpen() const { return open_; }
    [[nodiscard]] bool atEnd(core::RunState& rs) const;
    [[nodiscard]] bool atEnd() const { return !open_ || atEnd_; }
    // The current row into the record variables (today in a_date and date); a category this store
    // describes differently is chosen again. The file moves on.
    void takeRow(core::RunState& rs,
                 const std::function<std::string(core::RunState&)>& chooseCategory);
    void close(core::RunState& rs);

  private:
    bool open_ = false;
    bool atEnd_ = true;
};

}  // namespace kelvora::transactions

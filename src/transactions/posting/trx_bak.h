#pragma once
// Copies of a transaction's lines in the TRX layout: TrxBak in the program folder (the last
// transaction posted here, read by the reprints) and the store-transfer file another store reads.

#include <string>
#include <string_view>

#include "core/run_state.h"

namespace kelvora::transactions {

inline constexpr std::string_view kTrxBakAlias = "TrxBak";

// Writes the TRX lines that are not struck out into a new table at `path` (no extension; an
// existing table there is replaced), with its memo file, and closes it; `toDisk` waits until the
// disk has it (a file that leaves the shop). A failure is returned.
[[nodiscard]] dbf::Status copyTrxLines(core::RunState& rs, const std::string& path,
                                       bool toDisk = true);

// TrxBak replaced by the lines of TRX that are not struck out (the reprints' copy, written but not
// waited for); a failure is a program error.
void writeTrxBak(core::RunState& rs);

// TrxBak open (created empty when missing) under its alias for as long as this lives.
class TrxBakOpen {
  public:
    explicit TrxBakOpen(core::RunState& rs);
    ~TrxBakOpen();
    TrxBakOpen(const TrxBakOpen&) = delete;
    TrxBakOpen& operator=(const TrxBakOpen&) = delete;

  private:
    core::RunState& rs_;
    bool opened_ = false;
};

}  // namespace kelvora::transactions

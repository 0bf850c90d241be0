#pragma once
// The fee schedules FEES (data folder, one row per entry part) and the one-row editing cursor
// FeesTemp: the FEES fields in order, then the editor's four fields.
//
// An entry's key is set × 1000 + type × 100 + number × 10 + part (tag FEESEQ); 1111 is set 1's
// first markup period, 1211 its first other fee.

#include <string>

#include "core/table_definition.h"
#include "platform/dbf/row_store.h"

namespace kelvora::config {

enum class FeeType : int { Markup = 1, OtherFee = 2 };

// "It is paid on:" and "It must follow a:".
inline constexpr int kPaidOnRenewal = 1;
inline constexpr int kPaidOnRedemption = 2;
inline constexpr int kPaidEither = 3;
inline constexpr int kPaidConditional = 4;
inline constexpr int kFollowsPawnOnly = 1;
inline constexpr int kFollowsRenewalOnly = 2;
inline constexpr int kFollowsEither = 3;

// "Period Unit:".
inline constexpr int kUnitDays = 1;
inline constexpr int kUnitMonths = 2;

// Bits of FEES.flags.
inline constexpr int kNoSkipBit = 0;
inline constexpr int kCumulativeBit = 1;
inline constexpr int kFeeFlagsWidth = 2;

inline constexpr const char* kFeesTag = "FEESEQ";

// The key FEESEQ gives an entry part.
[[nodiscard]] constexpr int feeKey(int set, int type, int number, int part = 1) {
    return set * 1000 + type * 100 + number * 10 + part;
}

// The six set-wide period fields, in table order.
inline constexpr const char* kPeriodFields[6] = {"DEF_MONTHS", "DEF_DAYS",   "MAT_MONTHS",
                                                 "MAT_DAYS",   "REN_MONTHS", "REN_DAYS"};

[[nodiscard]] core::TableDefinition feesTable();

// FeesTemp's fields after those of FEES.
[[nodiscard]] std::vector<dbf::ColumnInfo> feesTempExtraColumns();

// A flags value with no bit set.
[[nodiscard]] inline std::string noFeeFlags() {
    return std::string(kFeeFlagsWidth, '\0');
}

// Adds FEES to the catalogue the data-folder tool and the repair read.
void registerFeeTables(core::TableCatalog& catalog);

}  // namespace kelvora::config

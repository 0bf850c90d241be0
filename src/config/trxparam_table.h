#pragma once
// The print texts TRXPARAM (data folder, tag trx_type): per billed transaction type its title,
// customer block format, summary format, legal footer and copies; the row "Void  " holds the
// standard customer format and customer title, "X-defs" the pawnbroker legal title and the two
// code guides. The rows come with the data folder; the program never adds or deletes one.

#include <array>
#include <string>
#include <string_view>

#include "core/table_definition.h"
#include "platform/dbf/session.h"

namespace kelvora::config {

inline constexpr int kTrxNameWidth = 30;  // frames at 1 and 30, customer title 2 to 29
inline constexpr const char* kStandardRow = "Void  ";
inline constexpr const char* kDefinitionsRow = "X-defs";

// The ten billed types in their rows' key form (blank-padded to 6).
inline constexpr std::array<const char*, 10> kBilledTypeRows = {
    "Sale  ", "Buy   ", "LayAw ", "LaPmt ", "Pawn  ",
    "Paymt ", "Redeem", "PrPmt ", "LaSale", "Refund"};

[[nodiscard]] core::TableDefinition trxparamTable();

void registerPrintTextTables(core::TableCatalog& catalog);

// A type name as TRXPARAM's key: blank-padded (or cut) to 6.
[[nodiscard]] std::string trxparamKey(std::string_view type);

// Appends the twelve rows with their first texts to the (empty) TRXPARAM of `folder`.
[[nodiscard]] dbf::Status fillFirstPrintTexts(dbf::Session& session, const std::string& folder);

}  // namespace kelvora::config

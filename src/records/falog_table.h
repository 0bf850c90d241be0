#pragma once
// FALOG: the firearm acquisition and disposition log, one row per firearm that came into the shop,
// completed by its disposition (a disposition that finds no open row gets a row of its own).

#include "core/table_definition.h"

namespace kelvora::records {

// Field widths of the log; the names and FFL numbers are as wide as VENDORS gives them.
inline constexpr int kFirearmDetailWidth = 20;  // manufact, type_actn, calibre, importer
inline constexpr int kFirearmMemoWidth = 30;    // model, serial (memo fragments are cut)
inline constexpr int kFirearmNameWidth = 52;    // VENDORS.lname 30, ", ", fname 20
inline constexpr int kFirearmFflWidth = 25;     // VENDORS.ffl

[[nodiscard]] core::TableDefinition falogTable();

}  // namespace kelvora::records

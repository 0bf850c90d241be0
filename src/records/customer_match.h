#pragma once
// The duplicate test of a new customer/vendor: which existing row of the same last name may be the
// same person.

#include <string>
#include <string_view>

#include "platform/dbf/record_vars.h"
#include "platform/dbf/workarea.h"

namespace kelvora::records {

// The four-character Soundex code (a letter and three digits); "" for a text without letters.
[[nodiscard]] std::string soundex(std::string_view text);

// The digits of a text, in order ("(555) 12-34" gives "5551234").
[[nodiscard]] std::string digitsOf(std::string_view text);

// Whether the current row of `vendors` may be the person of the new entry `entry` (record
// variables): equal id1 digits (the row's id1 not empty), or first names and first address lines
// that each sound alike, or equal phone digits (two numbers without digits are equal), or equal
// dates of birth (two empty dates are equal). The last names are compared by the caller.
[[nodiscard]] bool mayBeSamePerson(const dbf::Record& entry, const dbf::WorkArea& vendors);

}  // namespace kelvora::records

#pragma once
// Reading and writing one field inside a record image (the record's raw bytes, deleted flag first).
//
// These work on any buffer of the table's record length, so a work area can keep record variables
// and row buffers as plain byte images and convert only the fields it touches. Reads never
// allocate, except fieldValue() for character fields (which copies the bytes into the Value).

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/dbf/header_format.h"
#include "platform/dbf/status.h"
#include "platform/dbf/value.h"

namespace kelvora::dbf {

// The field's stored bytes, exactly (C fields keep their blank padding; trimming is the caller's).
[[nodiscard]] inline std::string_view fieldBytes(const FieldInfo& f, const char* record) noexcept {
    return {record + f.offset, static_cast<size_t>(f.width)};
}

// N and F: the number (blank reads 0; a field of asterisks written by another tool reads as NaN,
// the overflow marker, see fieldIsOverflow). I, Y, B: the stored number. Other types: 0.
[[nodiscard]] double fieldNumber(const FieldInfo& f, const char* record) noexcept;
// N and F exactly: blank reads 0, text read as fieldNumber reads it; asterisks give nullopt.
// Other types: their number as a Decimal where it is one, else nullopt.
[[nodiscard]] std::optional<Decimal> fieldDecimal(const FieldInfo& f, const char* record) noexcept;
// True when an N/F field holds asterisks (another tool's mark for a value that did not fit).
[[nodiscard]] bool fieldIsOverflow(const FieldInfo& f, const char* record) noexcept;
[[nodiscard]] Date fieldDate(const FieldInfo& f, const char* record) noexcept;  // D (and T's day)
[[nodiscard]] DateTime fieldDateTime(const FieldInfo& f, const char* record) noexcept;  // T
[[nodiscard]] bool fieldLogical(const FieldInfo& f, const char* record) noexcept;  // blank = false
// M: the memo's first block in the memo file, 0 for no memo. A number that is not a number reads 0.
[[nodiscard]] uint32_t memoBlock(const FieldInfo& f, const char* record) noexcept;
void setMemoBlock(const FieldInfo& f, char* record, uint32_t block) noexcept;

// _NullFlags: whether a nullable field holds NULL. `nullFlags` is TableHeader::nullFlags.
[[nodiscard]] bool fieldIsNull(const FieldInfo& nullFlags, const FieldInfo& f,
                               const char* record) noexcept;

// Any field but M as a Value: C -> Character (bytes), N F I Y B -> Numeric (N F Y exact
// decimals, an N/F of asterisks the double NaN; I B doubles), D -> Date,
// L -> Logical, T -> DateTime, NULL -> Null. M gives Null (memos live in the memo file).
[[nodiscard]] Value fieldValue(const TableHeader& h, const FieldInfo& f, const char* record);

// Stores a value into a field (not M). C: cut or padded with blanks to the width. N/F: rounded half
// away from zero to the field's decimals; a value that does not fit is refused (NumericOverflow),
// never stored as asterisks. I: rounded to a whole number, refused outside the 32-bit range.
// Y: rounded to 4 decimals. A Null value is accepted only by nullable fields.
[[nodiscard]] Status setFieldValue(const TableHeader& h, const FieldInfo& f, char* record,
                                   const Value& value);

// Writes exactly formatFixedWidth(value, width, decimals) into out[0..width) without allocating
// (the append path formats millions of these). False when it does not fit or is not finite.
[[nodiscard]] bool formatNumericField(double value, int width, int decimals, char* out) noexcept;
// The same for a Numeric value of either kind.
[[nodiscard]] bool formatNumericField(const Value& value, int width, int decimals,
                                      char* out) noexcept;

// The image of a blank row as new appends get it: C N F D L blanks, binary fields zeros, live.
void blankRecord(const TableHeader& h, char* record) noexcept;
// Blanks one field of a record image (used by append-from for fields without a source).
void blankField(const TableHeader& h, const FieldInfo& f, char* record) noexcept;

}  // namespace kelvora::dbf

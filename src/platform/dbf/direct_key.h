#pragma once
// Keys read straight from a record's bytes, for the key and FOR shapes nearly every tag has: a
// field, UPPER() of a character field, character fields, UPPER()s and DTOS()s joined with +; a
// logical field, DELETED(), or the negation of either as the FOR condition.
//
// Every row written to a table with tags has its keys computed for each tag, so the common shapes
// skip decoding fields into values and evaluating the compiled expression: they copy or convert
// the few bytes the key is made of. What they give is byte for byte what the compiled expression
// and encodeKey give (the tests compare the two over edge values); any other text, a field that
// may hold NULL, or a length that does not add up is left to the compiled expression.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/header_format.h"
#include "platform/dbf/value.h"

namespace kelvora::dbf {

class DirectKey {
  public:
    // The direct form of `keyText` over `fields`, for a tag whose keys are `length` bytes of
    // `type`; nullopt when the text is not one of the shapes above.
    [[nodiscard]] static std::optional<DirectKey> recognise(std::string_view keyText,
                                                            const std::vector<FieldInfo>& fields,
                                                            ValueType type, int length);
    // The key of `record` into `out` (its buffer used again).
    void keyOf(const char* record, std::string& out) const;

  private:
    enum class Part { Bytes, Upper, Dtos, Number, Date, Logical };
    struct Piece {
        Part part;
        FieldInfo field;
    };
    std::vector<Piece> pieces_;
};

class DirectCondition {
  public:
    // The direct form of a FOR text; nullopt when it is not one of the shapes above.
    [[nodiscard]] static std::optional<DirectCondition> recognise(
        std::string_view forText, const std::vector<FieldInfo>& fields);
    [[nodiscard]] bool holds(const char* record) const noexcept;

  private:
    FieldInfo field_;
    bool isField_ = false;  // else DELETED()
    bool negated_ = false;
};

}  // namespace kelvora::dbf

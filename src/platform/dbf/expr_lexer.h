#pragma once
// Splits an expression text into tokens. Keywords and dotted operators (.AND. .T.) are recognised
// here, so the parser sees only operators, names and literals.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dbf/expr_node.h"

namespace kelvora::dbf::expr_detail {

enum class Tok {
    End,
    Name,      // an identifier, as written
    Number,    // number
    String,    // text: the bytes between the delimiters
    DateLit,   // {^yyyy-mm-dd} or {}: value
    StampLit,  // {^yyyy-mm-dd hh:mm[:ss]}: value
    Logical,   // .T. .F. .Y. .N.: value
    LParen,
    RParen,
    Comma,
    Dot,    // the qualifier in m.name and alias.name
    Arrow,  // ->
    Plus,
    Minus,
    Star,
    Slash,
    Eq,     // =
    EqEq,   // ==
    NotEq,  // <> != #
    Less,
    LessEq,
    Greater,
    GreaterEq,
    Dollar,
    Not,  // ! NOT .NOT.
    And,  // AND .AND.
    Or,   // OR .OR.
};

struct Token {
    Tok kind = Tok::End;
    size_t offset = 0;
    std::string_view text;  // Name: the identifier; String: the contents
    double number = 0;
    Value value;  // DateLit, StampLit, Logical
};

// Every token of the text, ending with Tok::End; or the first lexical error.
[[nodiscard]] bool tokenize(std::string_view text, std::vector<Token>& tokens, BuildError& error);

}  // namespace kelvora::dbf::expr_detail

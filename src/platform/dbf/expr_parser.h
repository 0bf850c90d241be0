#pragma once
// Recursive-descent parser: tokens to a checked tree, names bound through the Binder as they are
// met.

#include <string_view>

#include "platform/dbf/expr_node.h"

namespace kelvora::dbf::expr_detail {

// The tree of the whole text, or nullptr with `error` set.
NodePtr parseExpression(std::string_view text, const Binder& binder, BuildError& error);

}  // namespace kelvora::dbf::expr_detail

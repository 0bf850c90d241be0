#pragma once
// The function vocabulary: name lookup (full names, or a unique prefix of four letters or more),
// argument checks at compile time and the evaluation of each call.

#include <string_view>
#include <vector>

#include "platform/dbf/expr_node.h"

namespace kelvora::dbf::expr_detail {

// A call node for `name(args)`, or nullptr with `error` set (unknown function, wrong argument count
// or an argument type the function cannot take).
NodePtr makeCall(std::string_view name, std::vector<NodePtr> args, size_t offset,
                 BuildError& error);

}  // namespace kelvora::dbf::expr_detail

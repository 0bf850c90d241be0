#pragma once
// What the session builds on the lower layers: the table store (record file + structural index)
// and the default expression compiler (the expression engine bound to the session's switches).

#include <memory>
#include <string>

#include "platform/dbf/row_store.h"
#include "platform/dbf/session_settings.h"

namespace kelvora::dbf {

class Session;

[[nodiscard]] Result<std::unique_ptr<RowStore>> openTableStore(const std::string& path,
                                                               bool exclusive,
                                                               const SessionSettings& settings);

// The expression engine, reading variables through the session's resolver and honouring its exact
// switch at evaluation time.
[[nodiscard]] std::unique_ptr<ExpressionCompiler> makeDefaultCompiler(const Session& session);

}  // namespace kelvora::dbf

#include "platform/dbf/session_open.h"

#include "platform/dbf/session.h"

namespace kelvora::dbf {

Result<std::unique_ptr<RowStore>> openTableStore(const std::string& path, bool,
                                                 const SessionSettings&) {
    return Result<std::unique_ptr<RowStore>>(ErrorCode::Unsupported, "tables not yet: " + path);
}

}  // namespace kelvora::dbf

/*
 * Opens a table file exclusively or shared and moves it into a row store that works with the
 * session's compiler; if either step fails, its status is returned and no store is made.
 */
#include "platform/dbf/session_open.h"

#include "platform/dbf/session.h"
#include "platform/dbf/workarea_table_store.h"

namespace kelvora::dbf {

Result<std::unique_ptr<RowStore>> openTableStore(const std::string& path, bool exclusive,
                                                 const SessionSettings& settings) {
    OpenOptions options;
    options.mode = exclusive ? OpenMode::Exclusive : OpenMode::Shared;
    auto table = Table::open(path, options);
    if (!table) return table.status();
    auto store = TableStore::open(std::move(*table), settings.compiler);
    if (!store) return store.status();
    return std::unique_ptr<RowStore>(std::move(*store));
}

}  // namespace kelvora::dbf

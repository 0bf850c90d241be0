#include "transactions/lines/save_local.h"

#include "core/library_tables.h"
#include "core/record_fields.h"

namespace kelvora::transactions {

void SaveLocal(core::RunState& rs) {
    core::Borrow local(rs, "LOCAL");
    core::check(dbf::gatherExcept(local.area(), rs.vars, {"USER_NO"}));
    core::check(local.area().commit());
}

}  // namespace kelvora::transactions

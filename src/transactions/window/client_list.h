#pragma once
// The search screen's client list: one client's open rows on the page table in cursors of their
// own (ShowRs, the rows read; ShowTrx, the list shown), by date and item number, shown read-only
// and sortable by type, date and description.

#include "core/run_state.h"

namespace kelvora::transactions {

inline const QString kClientListCaption = QStringLiteral("Client matching records");

// The record number, in the page table, of the row picked; 0 after Cancel or when the client has
// no rows ("No matching records for client found."). Customer fields are matched with `custNo`,
// vendor fields with `vendNo` (History matches either). The selected area comes back.
[[nodiscard]] uint32_t listcustvendtrx(core::RunState& rs, double custNo, double vendNo);

}  // namespace kelvora::transactions

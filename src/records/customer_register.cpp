#include "records/customer_register.h"

#include <QCheckBox>

#include "core/library_customers.h"
#include "core/messages.h"
#include "core/photo_store.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "core/workarea_stack.h"
#include "platform/os/program_error.h"
#include "records/customer_entry.h"
#include "records/customer_files.h"
#include "records/dupvend_form.h"
#include "records/vendors_table.h"
#include "records/vendsrch_form.h"
#include "records/vndrset_form.h"
#include "records/vndrshow_form.h"

namespace kelvora::records {

namespace {

using core::check;

// The variables "Exit Only" puts back.
constexpr const char* kKept[] = {"VEND_NO", "FNAME", "MI", "LNAME", "COMPANY", "PHONE_NO1"};

}  // namespace

int vendsrch(core::RunState& state, int mode) {
    dbf::WorkArea* vendors = state.db().selected();
    if (!vendors || vendors->alias() != "VENDORS") {
        core::MBox(state.ui(), QStringLiteral("Error: Vendors Database not selected!"),
                   QStringLiteral("Notice:"));
        return 0;
    }
    core::savedb(state, "vendsrch");
    int chosen = 0;
    uint32_t noted = 0;
    try {
        check(vendors->setFilter("!DELETED()"));
        check(vendors->setOrder("lname"));
        check(vendors->goTop());
        VendSrchForm form(state, *vendors, mode,
                          [&state](bool isNew) { (void)vndrset(state, isNew); });
        chosen = state.ui().runModal(form);
        // Noted before restoredb puts the caller's position back; the pointer moves to this row
        // afterwards, and only if something was chosen.
        noted = vendors->recno();
    } catch (...) {
        // savedb needs its restoredb on this path too, or the caller would be left with the
        // picker's filter and order.
        core::restoredb(state);
        throw;
    }
    core::restoredb(state);
    if (chosen != 0) check(vendors->goTo(noted));
    return chosen;
}

int vndrset(core::RunState& state, bool isNew) {
    if (isNew) state.vars.set(core::var::kVendNo, dbf::Value::number(0));
    std::vector<std::pair<const char*, dbf::Value>> kept;
    for (const char* name : kKept)
        if (const dbf::Value* v = state.vars.find(name)) kept.emplace_back(name, *v);

    uint32_t recno = 0;
    dbf::WorkArea* vendors = state.db().area("VENDORS");
    if (!vendors) throw os::ProgramError(QStringLiteral("VENDORS is not open"));
    if (isNew) {
        state.vars.blankFor(vendors->columns());
        state.vars.set(core::var::kVendNo, dbf::Value::number(0));
        // No colour is recorded until one is chosen.
        (void)state.vars.erase(core::var::kHairClr);
        (void)state.vars.erase(core::var::kEyeClr);
    } else {
        if (vendors->eof()) return 0;
        // A colour never recorded has no variable: the form shows none and the save leaves the
        // field unrecorded until one is chosen.
        core::loadCustomerVars(state, *vendors);
        recno = vendors->recno();
    }
    (void)core::erasePhoto(tempPhotoPath());
    (void)core::erasePhoto(tempFingerprintPath());

    int code = VndrSetForm::kExitOnly;
    bool belowHundred = false;
    {
        VndrSetForm form(state, isNew);
        code = state.ui().runModal(form);
        belowHundred = form.belowHundred()->isChecked();
    }
    if (code != VndrSetForm::kSaved) {
        for (const auto& [name, value] : kept)
            state.vars.set(name, value);
        if (isNew) state.vars.set(core::var::kVendNo, dbf::Value::number(0));
        return 0;
    }
    if (isNew) return saveNewCustomer(state, belowHundred, DUPVend);
    saveEditedCustomer(state, recno);
    const int number = static_cast<int>(state.vars.find(core::var::kVendNo)->number());
    storeCustomerFiles(state, number);
    return number;
}

void showCustomerCard(core::RunState& state) {
    VndrShowForm card(state);
    (void)state.ui().runModal(card);
}

bool VndrShow(core::RunState& state, int vendNo) {
    return core::CusVenDet(state, vendNo, [&state] { showCustomerCard(state); });
}

bool DUPVend(core::RunState& state, dbf::WorkArea& vendors) {
    DupVendForm form(state, vendors);
    return state.ui().runModal(form) != 0;
}

}  // namespace kelvora::records

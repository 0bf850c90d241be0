#include "records/faentry.h"

#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "platform/os/program_error.h"
#include "records/faentry_form.h"
#include "records/firearm_texts.h"
#include "records/write_lock.h"

namespace kelvora::records {

namespace {

using core::check;
using core::varText;
using dbf::Value;

// Relies on the caller having positioned VENDORS; only a missing area is detected here.
dbf::WorkArea& partyRow(core::RunState& state) {
    dbf::WorkArea* vendors = state.db().area("VENDORS");
    if (!vendors) throw os::ProgramError(QStringLiteral("Alias 'VENDORS' is not found."));
    return *vendors;
}

struct Party {
    double number = 0;
    std::string name;
    std::string ffl;
};

// At end of file the party has number 0 and empty texts, so the filling goes on with blanks.
Party partyOf(const dbf::WorkArea& vendors) {
    if (vendors.eof()) return {};
    return {core::numberOf(vendors, "VEND_NO"),
            firearmPartyName(core::textOf(vendors, "LNAME"), core::textOf(vendors, "FNAME"),
                             core::textOf(vendors, "COMPANY")),
            core::textOf(vendors, "FFL")};
}

Value entryDate(core::RunState& state, const QDate& date) {
    const QDate d = date.isValid() ? date : state.clock().today();
    return Value::date(dbf::Date::fromYmd(d.year(), d.month(), d.day()));
}

// The party's FFL number, written under the row's lock (read again first) for this write alone.
void rememberFfl(core::RunState& state, dbf::WorkArea& vendors, const std::string& ffl) {
    // A blank number returns early, so leaving the box empty does not erase the number already
    // stored.
    if (ffl.empty() || vendors.eof()) return;
    WriteLock lock(state, vendors, vendors.recno());
    check(lock.status());
    // Compared only once the lock is held, so the test sees the row as it now stands and an
    // unchanged number causes no write.
    if (core::textOf(vendors, "FFL") == ffl) return;
    check(vendors.replace("FFL", Value::character(ffl)));
    check(vendors.commit());
    check(vendors.flush());
}

}  // namespace

void fillAcquisition(core::RunState& state, const FirearmItem& item, dbf::Record& row) {
    const Party vendor = partyOf(partyRow(state));
    const FirearmDetails d = firearmDetails(item.codeString, item.memo);
    row.set("ITEM_NO", Value::character(item.itemNo));
    row.set("FFL_A", Value::character(vendor.ffl));
    row.set("MANUFACT", Value::character(d.manufact));
    row.set("MODEL", Value::character(d.model));
    row.set("SERIAL", Value::character(d.serial));
    row.set("TYPE_ACTN", Value::character(d.typeActn));
    row.set("CALIBRE", Value::character(d.calibre));
    row.set("IMPORTER", Value::character(d.importer));
    row.set("TRXNO_A", Value::character(item.trxNo));
    row.set("DATE_A", entryDate(state, item.date));
    row.set("VEND_NO", Value::number(vendor.number));
    row.set("NAME_A", Value::character(vendor.name));
}

void fillDisposition(core::RunState& state, const FirearmItem& item, FirearmPostingValues& values,
                     dbf::Record& row) {
    const Party customer = partyOf(partyRow(state));
    row.set("ITEM_NO", Value::character(item.itemNo));
    row.set("TRXNO_D", Value::character(item.trxNo));
    row.set("DATE_D", entryDate(state, item.date));
    row.set("CUST_NO", Value::number(customer.number));
    row.set("NAME_D", Value::character(customer.name));
    values.mffl_d = !customer.ffl.empty() && values.m4473.empty() ? customer.ffl : std::string();
}

bool faentry(core::RunState& state, bool disposition, bool showCancel, const FirearmItem& item,
             FirearmPostingValues& values, dbf::Record& row) {
    if (disposition)
        fillDisposition(state, item, values, row);
    else
        fillAcquisition(state, item, row);
    FaEntryForm form(state, disposition, showCancel, values, row);
    if (state.ui().runModal(form) != FaEntryForm::kDone) return false;

    std::string ffl;
    if (disposition) {
        values.m4473 = form.form4473();
        values.mffl_d = form.dispositionFfl();
        const bool dealer = !values.mffl_d.empty();
        const std::string number = dealer ? values.mffl_d : values.m4473;
        row.set("FFL_4473", Value::character(number));
        row.set("FFL_TYPE", Value::logical(dealer));
        if (!number.empty())
            values.addLine(form4473Line(varText(row, "MANUFACT"), varText(row, "MODEL"),
                                        varText(row, "SERIAL"), varText(row, "TYPE_ACTN"),
                                        varText(row, "CALIBRE")));
        ffl = values.mffl_d;
    } else {
        ffl = form.acquisitionFfl();
        row.set("FFL_A", Value::character(ffl));
    }
    rememberFfl(state, partyRow(state), ffl);
    return true;
}

}  // namespace kelvora::records

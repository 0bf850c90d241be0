#include "reports/maillbls.h"

#include "core/library_tables.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/small_services.h"
#include "reports/mail_labels.h"
#include "reports/maillbls_form.h"

namespace kelvora::reports {

namespace {

// The list over the borrowed VENDORS: the customers above 99 in last-name order from the first;
// the main window hidden while it is open.
void runList(core::RunState& rs, core::PrintServices& print, CustomerListMode mode) {
    core::hidemain(rs);
    {
        core::Borrow vendors(rs, "VENDORS");
        dbf::WorkArea& area = vendors.area();
        core::check(area.setFilter("VEND_NO > 99"));
        core::check(area.setOrder("lname"));
        MaillblsForm form(rs, area, mode, &print);
        (void)rs.ui().runModal(form);
        (void)area.dropTemporaryOrder("LASTTRX");
        core::check(area.setFilter(""));
    }
    core::showmain(rs);
}

}  // namespace

void maillbls(core::RunState& rs, core::PrintServices& print) {
    if (!hasListedCustomers(rs)) {
        (void)core::MBox(rs.ui(), QString::fromLatin1(kNoMailCustomers), QStringLiteral("Notice!"));
        return;
    }
    runList(rs, print, CustomerListMode::Labels);
}

void repvend(core::RunState& rs, core::PrintServices& print) {
    if (!hasListedCustomers(rs)) {
        core::hidemain(rs);
        (void)core::MBox(rs.ui(), QString::fromLatin1(kNoActivityCustomers),
                         QStringLiteral("Notice!"));
        core::showmain(rs);
        return;
    }
    runList(rs, print, CustomerListMode::Activity);
}

}  // namespace kelvora::reports

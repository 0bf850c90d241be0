#include "library_customers.h"

#include <map>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/named_values.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "core/small_services.h"
#include "core/table_access.h"
#include "platform/dbf/query.h"
#include "platform/ui/date_format.h"

namespace kelvora::core {

bool CusVenDet(RunState& rs, int number, const std::function<void()>& showCard) {
    bool found = false;
    {
        Borrow vendors(rs, "VENDORS");  // given back where it was
        dbf::WorkArea& area = vendors.area();
        found = area.setOrder("vend_no").ok();
        if (found) {
            auto hit = area.seek(dbf::Value::number(number));
            found = hit.ok() && *hit;
        }
        if (found) loadCustomerVars(rs, area);
    }
    if (!found) {
        MBox(rs.ui(),
             QStringLiteral("Missing Record for Customer or Vendor ") + QString::number(number),
             QStringLiteral("Notice"));
        return false;
    }
    if (showCard) showCard();
    return true;
}

void loadCustomerVars(RunState& rs, dbf::WorkArea& vendors) {
    rs.vars.load(vendors);
    for (std::string_view colour : {var::kHairClr, var::kEyeClr}) {
        if (!rs.vars.has(colour)) continue;  // a register without the field
        auto blank = vendors.fieldIsBlank(colour);
        check(blank.status());
        if (*blank) (void)rs.vars.erase(colour);
    }
}

namespace {

// Finds a customer by number in VENDORS (order vend_no), loading the row into the record
// variables; VENDORS is given back where it was.
bool loadCustomer(RunState& rs, double number) {
    // A missing order, a failed seek and an unknown number all return false, with the record
    // variables untouched.
    Borrow vendors(rs, "VENDORS");
    dbf::WorkArea& area = vendors.area();
    if (!area.setOrder("vend_no").ok()) return false;
    auto hit = area.seek(dbf::Value::number(number));
    if (!hit.ok() || !*hit) return false;
    rs.vars.load(area);
    return true;
}

dbf::Value personName(const RunState& rs) {
    std::string name = varText(rs, var::kLname) + ", " + varText(rs, var::kFname);
    if (name.size() > 20) name.resize(20);
    return dbf::Value::character(name);
}

}  // namespace

void CustPawnsv(RunState& rs, int number) {
    std::string notice;
    if (rs.db().area("HoldCon") || tableExists(rs, "HoldCon")) {
        Borrow holds(rs, "HoldCon");
        dbf::WorkArea& area = holds.area();
        if (area.setOrder("vend_no").ok()) {
            auto hit = area.seek(dbf::Value::number(number));
            if (hit.ok() && *hit && numberOrZero(area, "CONFTYPE") != 2)
                notice = "Hold/Confisc. history. ";
        }
    }
    if (rs.db().area("PAWN") || tableExists(rs, "PAWN")) {
        Borrow pawns(rs, "PAWN");
        dbf::WorkArea& area = pawns.area();
        for (dbf::Status s = area.goTop(); s && !area.eof(); s = area.skip(1)) {
            if (numberOrZero(area, "VEND_NO") != number) continue;
            if (!area.deleted()) {
                auto date = area.field("A_DATE");
                const QDate pawned =
                    date && date->type() == dbf::ValueType::Date && !date->date().empty()
                        ? QDate::fromJulianDay(date->date().jd)
                        : QDate();
                notice += " * " + ui::DateFormat::fromLocale().text(pawned).toStdString() +
                          " pawn exists.";
            }
            break;
        }
    }
    rs.trx.custpawns = notice;
}

bool GetCusDet(RunState& rs, int number) {
    bool found = false;
    {
        // Both say so only while the number is looked up: the entry form comes next.
        struct TransientWhile {
            ui::Ui& ui;
            ~TransientWhile() { ui.closeTransient(); }
        } looking{rs.ui()};
        rs.ui().transient(QStringLiteral("Please Wait..."));
        WaitWindowScope wait(rs, QStringLiteral("Please wait"));
        found = loadCustomer(rs, number);
    }
    if (!found) {
        rs.ui().transient(QStringLiteral("Customer or Vendor not found in database"));
        rs.ui().beep();
        rs.vars.set(var::kCusvenNo, dbf::Value::number(0));
        return false;
    }
    rs.vars.set(var::kCusvenNo, dbf::Value::number(number));
    rs.vars.set(var::kVendorName, personName(rs));
    CustPawnsv(rs, number);
    return true;
}

bool GetCusDet2(RunState& rs, const std::function<void()>& saveLocal) {
    const double number = varNumber(rs, var::kCustNo);
    const dbf::Value* vendor = rs.vars.find(var::kVendNo);
    const dbf::Value keptVendor = vendor ? *vendor : dbf::Value::number(0);
    bool found = false;
    {
        WaitWindowScope wait(rs, QStringLiteral("Please Wait..."));
        found = loadCustomer(rs, number);
    }
    if (!found) return false;
    rs.vars.set(var::kVendNo, keptVendor);
    rs.vars.set(var::kCustNo, dbf::Value::number(number));
    rs.vars.set(var::kCustName, personName(rs));
    if (saveLocal) saveLocal();
    return true;
}

std::string frequentPostCode(RunState& rs) {
    Borrow vendors(rs, "VENDORS");
    const std::string name = "FreqPostTmp";
    auto codes = dbf::Query(vendors.area())
                     .where("!DELETED() AND !EMPTY(postal_zip)")
                     .field("postal_zip")
                     .into(rs.db(), name);
    if (!codes) return {};
    std::map<std::string, int> counts;  // in postal-code order
    dbf::WorkArea& list = **codes;
    for (dbf::Status s = list.goTop(); s && !list.eof(); s = list.skip(1))
        ++counts[textOrEmpty(list, "POSTAL_ZIP")];
    (void)rs.db().close(name);
    std::string best;
    int most = 0;
    for (const auto& [code, count] : counts) {
        if (count > most) {
            best = code;
            most = count;
        }
    }
    return best;
}

// Stores the result under a named value, also when it is empty, so an earlier code does not
// linger.
void FrequentPostCode(RunState& rs) {
    SaveVal(rs, QStringLiteral("FreqPostCo"), dbf::Value::character(frequentPostCode(rs)));
}

}  // namespace kelvora::core

#include "reports/reconcilegl.h"

#include <algorithm>
#include <vector>

#include "config/category_desc.h"
#include "core/calendar.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "platform/os/code_page.h"
#include "platform/ui/ui.h"
#include "transactions/posting/shop_firearm.h"

namespace kelvora::reports {

namespace {

constexpr const char* kTempOrder = "tempreconc";

struct FirearmRow {
    uint32_t recno = 0;
    QDate date;
    std::string time;
    std::string type;  // trimmed
};

struct Pass {
    bool disposition;
    std::vector<std::string> types;
    const char* startQuestion;
    const char* orderKey;
    const char* nameField;
    const char* partyField;
    const char* lastLine;
};

const Pass kAcquisitions{false,
                         {"Buy", "Pawn"},
                         "Please select history acquisition (Pawn or Buy) start date.",
                         "trxno_a+item_no",
                         "NAME_A",
                         "VEND_NO",
                         "Do you wish to record it into Firearm Log?"};
const Pass kDispositions{
    true,
    {"Sale", "Redeem", "Scrap"},
    "Please select history disposition (Sale, Redeem or Scrap) start date.",
    "trxno_d+item_no",
    "NAME_D",
    "CUST_NO",
    "Do you wish to record it into Firearm Log? (YOU MUST HAVE 4473 Ser# READY)"};

QDate qdateOf(const dbf::WorkArea& area, std::string_view field) {
    const dbf::Date d = core::dateOf(area, field);
    return d.empty() ? QDate() : QDate::fromJulianDay(d.jd);
}

// The firearm rows of HISTORY through its category tag, in date and time order.
std::vector<FirearmRow> firearmRows(dbf::WorkArea& history) {
    std::vector<FirearmRow> rows;
    core::check(history.setFilter(""));
    core::check(history.setOrder("category"));
    const auto found = history.seek(dbf::Value::character(std::string(1, kFirearmCategoryByte)));
    core::check(found.status());
    for (; !history.eof(); core::check(history.skip())) {
        const std::string category = core::rawTextOf(history, "CATEGORY");
        if (category.empty() || category[0] != kFirearmCategoryByte) break;
        if (history.deleted()) continue;
        rows.push_back({history.recno(), qdateOf(history, "DATE"), core::rawTextOf(history, "TIME"),
                        core::textOf(history, "TRX_TYPE")});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const FirearmRow& a, const FirearmRow& b) {
        if (a.date != b.date) return a.date < b.date;
        return a.time < b.time;
    });
    return rows;
}

std::string memoLine(std::string memo) {
    std::replace(memo.begin(), memo.end(), '\r', ' ');
    std::replace(memo.begin(), memo.end(), '\n', ' ');
    if (memo.size() > 50) memo.resize(50);
    return memo;
}

// The logged entry: the history row's fields as the current entry, the 4473 values reset; the
// record variables as they were afterwards.
void logEntry(core::RunState& rs, transactions::ShopFirearm& firearm, dbf::WorkArea& history,
              const FirearmRow& row, bool disposition) {
    const dbf::Record saved = rs.vars;
    struct Restore {
        core::RunState& rs;
        const dbf::Record& saved;
        ~Restore() { rs.vars = saved; }
    } restore{rs, saved};
    core::check(history.goTo(row.recno));
    rs.vars.load(history);
    firearm.begin(rs);
    firearm.dateEntries(row.date);
    const std::string code =
        config::des0(rs, core::rawTextOf(history, "CATEGORY"), /*codeStringForm=*/true);
    firearm.Falog(rs, code, disposition, /*showcancel=*/true);
}

// One pass; the number of firearm rows of its types.
int runPass(core::RunState& rs, transactions::ShopFirearm& firearm, dbf::WorkArea& history,
            dbf::WorkArea& falog, dbf::WorkArea& vendors, const std::vector<FirearmRow>& all,
            const Pass& pass) {
    std::vector<FirearmRow> rows;
    for (const FirearmRow& row : all)
        if (std::find(pass.types.begin(), pass.types.end(), row.type) != pass.types.end())
            rows.push_back(row);
    if (rows.empty()) return 0;
    const int found = static_cast<int>(rows.size());

    ui::Ui& ui = rs.ui();
    if (ui.box(QString::fromLatin1(pass.startQuestion), QStringLiteral("Firearm reconcile!"),
               ui::box::kOkCancel) != ui::Button::Ok)
        return found;
    QDate start = rows.front().date;
    if (const auto picked = core::cal(rs, start)) start = std::max(start, *picked);

    (void)falog.dropTemporaryOrder(kTempOrder);
    dbf::TagInfo order;
    order.name = kTempOrder;
    order.keyText = pass.orderKey;
    core::check(falog.addTemporaryOrder(order));
    core::check(vendors.setOrder("vend_no"));
    const ui::DateFormat dates = ui::DateFormat::fromLocale();
    for (const FirearmRow& row : rows) {
        if (row.date < start) continue;
        core::check(history.goTo(row.recno));
        const std::string trxNo = core::rawTextOf(history, "TRX_NO");
        const std::string itemNo = core::rawTextOf(history, "ITEM_NO");
        core::check(falog.setFilter(""));
        core::check(falog.setOrder(kTempOrder));
        const auto logged = falog.seek(dbf::Value::character(trxNo + itemNo));
        core::check(logged.status());
        if (*logged && !core::textOf(falog, pass.nameField).empty()) continue;

        MissingFirearmEntry entry;
        entry.disposition = pass.disposition;
        entry.type = core::rawTextOf(history, "TRX_TYPE");
        entry.partyNo = static_cast<int>(core::numberOf(history, pass.partyField));
        entry.date = row.date;
        entry.trxNo = trxNo;
        entry.itemNo = itemNo;
        entry.qty = core::decimalOf(history, "QTY");
        entry.cost = core::decimalOf(history, "COST");
        entry.category = config::des0(rs, core::rawTextOf(history, "CATEGORY"));
        entry.memo = core::rawTextOf(history, "MEMO");
        const auto party = vendors.seek(dbf::Value::number(entry.partyNo));
        core::check(party.status());
        if (*party) {
            entry.firstName = core::textOf(vendors, "FNAME");
            entry.lastName = core::textOf(vendors, "LNAME");
            entry.address1 = core::textOf(vendors, "ADDRESS1");
            entry.city = core::textOf(vendors, "CITY");
            entry.stateProv = core::textOf(vendors, "STATE_PROV");
            entry.postalZip = core::textOf(vendors, "POSTAL_ZIP");
        }
        const ui::Button answer =
            ui.box(missingEntryText(entry, dates), QStringLiteral("Missing Firearm log entry"),
                   ui::box::kYesNoCancel);
        if (answer == ui::Button::Cancel) break;
        if (answer != ui::Button::Yes) continue;
        logEntry(rs, firearm, history, row, pass.disposition);
    }
    return found;
}

}  // namespace

QString missingEntryText(const MissingFirearmEntry& e, const ui::DateFormat& dates) {
    const QString cr = QStringLiteral("\r");
    auto text = [](const std::string& s) { return os::decodeText(s); };
    QString out = QStringLiteral("This'") + text(core::upperLocale(core::trimBoth(e.type))) +
                  QStringLiteral("' history transaction does not have a Firearm Log entry for:") +
                  cr;
    out += QStringLiteral("\t#") + QString::number(e.partyNo) + QLatin1Char(' ') +
           text(core::trimBoth(e.firstName)) + QLatin1Char(' ') + text(core::trimBoth(e.lastName)) +
           cr;
    out += QStringLiteral("\t") + text(core::trimBoth(e.address1)) + QStringLiteral(", ") +
           text(core::trimBoth(e.city)) + QStringLiteral(", ") + text(core::trimBoth(e.stateProv)) +
           QStringLiteral(", ") + text(core::trimBoth(e.postalZip)) + cr;
    out += cr;
    out += dates.text(e.date) + QStringLiteral(" Trx:") + text(e.trxNo) + QStringLiteral(" Item:") +
           text(e.itemNo) + QStringLiteral(" Qty:") + text(core::trimBoth(e.qty.text())) +
           QStringLiteral(" Cost: $") + QStringLiteral("%1").arg(text(e.cost.text(2)), 10) + cr;
    out += text(e.category) + cr;
    out += text(memoLine(e.memo)) + cr;
    out += cr;
    out += QString::fromLatin1(e.disposition ? kDispositions.lastLine : kAcquisitions.lastLine);
    return out;
}

void reconcilegl(core::RunState& rs, transactions::ShopFirearm& firearm) {
    core::Borrow vendorsBorrow(rs, "VENDORS");
    core::Borrow falogBorrow(rs, "FALOG");
    core::Borrow historyBorrow(rs, "HISTORY");
    dbf::WorkArea& falog = falogBorrow.area();
    struct DropOrder {
        dbf::WorkArea& falog;
        ~DropOrder() {
            (void)falog.setOrder("");
            (void)falog.dropTemporaryOrder(kTempOrder);
        }
    } dropOrder{falog};
    dbf::WorkArea& history = historyBorrow.area();
    const std::vector<FirearmRow> rows = firearmRows(history);
    int found = 0;
    for (const Pass* pass : {&kAcquisitions, &kDispositions})
        found += runPass(rs, firearm, history, falog, vendorsBorrow.area(), rows, *pass);
    if (found == 0) {
        (void)rs.ui().box(
            QStringLiteral("No firearm records found in history are missing in gun log!"),
            QStringLiteral("Gunlog reconciliation!"));
        return;
    }
    rs.ui().transient(QStringLiteral("%1 records scanned.").arg(found, 10), 500);
}

}  // namespace kelvora::reports

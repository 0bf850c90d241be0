#include "transactions/goods_in/prpmt.h"

#include <QDateTime>
#include <algorithm>
#include <optional>
#include <string>

#include "core/error_handler.h"
#include "core/gensel.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/lock_waiting.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/unit_of_work.h"
#include "platform/ui/box_codes.h"
#include "transactions/goods_in/principal_split.h"
#include "transactions/numbering/next_numbers.h"
#include "transactions/numbering/trxmark.h"
#include "transactions/posting/posting_rows.h"
#include "transactions/posting/trx_bak.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;
using dbf::Value;

const QString kNotice = QStringLiteral("Notice!");
constexpr const char* kTempAlias = "PrPmtTemp";
constexpr const char* kTotalsText = "            =========== Totals ==========>";

void tell(core::RunState& rs, const QString& text) {
    (void)core::MBox(rs.ui(), text, kNotice);
}

void tellRefusal(core::RunState& rs, PrincipalRefusal refusal) {
    tell(rs, refusal == PrincipalRefusal::Insufficient
                 ? QStringLiteral("Insufficient payment(s) on principal.")
                 : QStringLiteral("There must be at least $1 principal per item remaining after "
                                  "payment."));
}

bool askToContinue(core::RunState& rs) {
    const QString text = QStringLiteral(
        "This will credit customer with payment toward principal.\r"
        "It does not charge interest. It is best done just after\r"
        "the customer makes a Pawn payment or you may lose interest.\r"
        "Do you wish to continue?");
    return core::MBox(rs.ui(), text, QStringLiteral("Pawn Principal Payment"),
                      ui::box::kOkCancel) == static_cast<int>(ui::Button::Ok);
}

// One row of the ticket as the Pawn page shows it.
struct ListedItem {
    uint32_t recno = 0;
    std::string itemNo;
    double qty = 0;
    std::string desc0;
    Decimal cost;
    Decimal principal;
};

// The ticket's rows that are open and held by no station, in trx_no order.
std::vector<ListedItem> listedItems(core::RunState& rs, const std::string& ticket) {
    std::vector<ListedItem> items;
    core::Borrow borrowed(rs, "PAWN");
    dbf::WorkArea& pawn = borrowed.area();
    core::check(pawn.setFilter(""));
    core::check(pawn.setOrder("trx_no"));
    core::ExactLookup exact(rs.db().settings());
    auto found = pawn.seek(Value::character(ticket));
    core::check(found.status());
    while (*found && !pawn.eof() && core::fieldOf(pawn, "TRX_NO").bytes() == ticket) {
        if (!pawn.deleted() && core::numberOf(pawn, "TRXSTN") == 0)
            items.push_back({pawn.recno(), core::fieldOf(pawn, "ITEM_NO").bytes(),
                             core::numberOf(pawn, "QTY"), core::fieldOf(pawn, "DESC0").bytes(),
                             core::decimalOf(pawn, "COST"), core::decimalOf(pawn, "PRINCIPAL")});
        core::check(pawn.skip(1));
    }
    return items;
}

// The grid's cursor: one row per item, then the totals row when there are several.
dbf::WorkArea& fillTemp(core::RunState& rs, const std::vector<ListedItem>& items) {
    auto cursor = rs.db().createCursor(kTempAlias, {{"ITEM_NO", 'C', 7, 0},
                                                    {"QTY", 'N', 7, 0},
                                                    {"DESC0", 'C', 70, 0},
                                                    {"COST", 'N', 8, 2},
                                                    {"PRINCIPAL", 'N', 8, 2},
                                                    {"PRPAYMENT", 'N', 8, 0}});
    core::check(cursor.status());
    dbf::WorkArea& temp = **cursor;
    auto put = [&](const std::string& item, double qty, const std::string& desc,
                   const Decimal& cost, const Decimal& principal) {
        core::check(temp.appendBlank().status());
        core::check(temp.replace({{"ITEM_NO", Value::character(item)},
                                  {"QTY", Value::number(qty)},
                                  {"DESC0", Value::character(desc)},
                                  {"COST", Value::fromDecimal(cost)},
                                  {"PRINCIPAL", Value::fromDecimal(principal)},
                                  {"PRPAYMENT", Value::number(0)}}));
    };
    Decimal costs;
    Decimal principals;
    for (const ListedItem& item : items) {
        put(item.itemNo, item.qty, item.desc0, item.cost, item.principal);
        costs += item.cost;
        principals += item.principal;
    }
    if (items.size() > 1) put("", 0, kTotalsText, costs, principals);
    core::check(temp.goTop());
    return temp;
}

std::string clientName(core::RunState& rs, double vendNo) {
    core::Borrow vendors(rs, "VENDORS");
    dbf::WorkArea& area = vendors.area();
    core::check(area.setOrder("vend_no"));
    auto hit = area.seek(Value::number(vendNo));
    core::check(hit.status());
    if (!*hit) return {};
    return core::textOf(area, "FNAME") + " " + core::textOf(area, "LNAME");
}

int64_t typedAt(dbf::WorkArea& temp, uint32_t recno) {
    core::check(temp.goTo(recno));
    return core::decimalOf(temp, "PRPAYMENT").toInteger().value_or(0);
}

// The grid and the rules; nullopt when cancelled or refused (the refusal told).
std::optional<std::vector<PrincipalItem>> askAmounts(core::RunState& rs, const std::string& client,
                                                     const std::vector<ListedItem>& items) {
    dbf::WorkArea& temp = fillTemp(rs, items);
    const bool several = items.size() > 1;
    core::GenSelOptions options;
    options.widthFactor = 0.5;
    options.topLine =
        QStringLiteral("Enter amount of payment on principal") +
        (several ? QStringLiteral(" for each item OR only total on bottom for proportional "
                                  "principal payment distribution.")
                 : QStringLiteral("."));
    const QString parameters =
        QStringLiteral("SOK ECANCEL READONLY 5|Client ") + QString::fromLatin1(client) +
        QStringLiteral(" principal payment on Pawn|") + QString::fromLatin1(kTempAlias) +
        QStringLiteral(
            "||qty,desc0,cost,principal,prpayment|Qty,Description,Cost,Principal,"
            "Princ Pmt?");
    if (core::GenSel(rs, parameters, options) != QLatin1String(core::kRecordSelectionMade))
        return std::nullopt;
    core::check(temp.commit());
    std::vector<Decimal> principals;
    std::vector<int64_t> typed;
    for (size_t i = 0; i < items.size(); ++i) {
        principals.push_back(items[i].principal);
        typed.push_back(typedAt(temp, static_cast<uint32_t>(i + 1)));
    }
    const int64_t total = several ? typedAt(temp, static_cast<uint32_t>(items.size() + 1)) : 0;
    const PrincipalSplit split = splitPrincipalPayment(principals, typed, total);
    if (split.refusal) {
        tellRefusal(rs, *split.refusal);
        return std::nullopt;
    }
    std::vector<PrincipalItem> paid;
    for (size_t i = 0; i < items.size(); ++i)
        paid.push_back({items[i].recno, split.payments[i]});
    return paid;
}

// The PAWN rows this payment locked, released however it ends.
class HeldPawnRows {
  public:
    explicit HeldPawnRows(dbf::WorkArea& pawn) : pawn_(pawn) {}
    ~HeldPawnRows() { release(); }
    HeldPawnRows(const HeldPawnRows&) = delete;
    HeldPawnRows& operator=(const HeldPawnRows&) = delete;
    void lock(core::RunState& rs, uint32_t recno) {
        const bool before = pawn_.holdsRecordLock(recno);
        core::check(core::lockRowWaiting(rs, pawn_, recno));
        if (!before) held_.push_back(recno);
    }
    void release() {
        for (uint32_t recno : held_)
            pawn_.unlockRecord(recno);
        held_.clear();
    }

  private:
    dbf::WorkArea& pawn_;
    std::vector<uint32_t> held_;
};

// A paid item as re-read under its lock.
struct PaidRow {
    uint32_t recno = 0;
    Decimal principal;
    Decimal payment;
};

std::string nowText(core::RunState& rs) {
    return rs.clock().now().time().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

dbf::Date todayOf(core::RunState& rs) {
    const QDate d = rs.clock().today();
    return dbf::Date::fromYmd(d.year(), d.month(), d.day());
}

double currentUser(core::RunState& rs) {
    core::Borrow local(rs, "LOCAL");
    return core::numberOf(local.area(), "USER_NO");
}

// The TRX line of a paid item, copied from its PAWN row.
void addLine(core::RunState& rs, dbf::WorkArea& pawn, const PaidRow& row, const std::string& number,
             double user, const std::string& time) {
    core::check(pawn.goTo(row.recno));
    dbf::Record line;
    line.load(pawn);
    dbf::Record stamp;
    stamp.set("TRX_TYPE", Value::character(storedTrxType(TrxType::PrPmt)));
    stamp.set("TRXVAL", Value::fromDecimal(row.principal));
    stamp.set("AMOUNT", Value::fromDecimal(row.payment));
    stamp.set("USER_NO", Value::number(user));
    stamp.set("TRX_NO", Value::character(number));
    stamp.set("DATE", Value::date(todayOf(rs)));
    stamp.set("TIME", Value::character(time));
    stamp.set("RECNO", Value::number(row.recno));
    stamp.set("TRXSTN", Value::number(0));
    dbf::WorkArea* trx = rs.db().area("TRX");
    if (trx == nullptr) throw os::ProgramError(QStringLiteral("TRX is not open"));
    core::check(dbf::appendFrom(*trx, line, stamp).status());
}

// The lowered principals and the HISTORY rows of the lines in TRX, all or none.
void writeRows(core::RunState& rs, const std::vector<PaidRow>& paid, const std::string& number,
               const std::string& time) {
    PostedRows rows(rs, "Transaction " + number);
    for (const PaidRow& row : paid) {
        const Decimal before = row.principal;
        const Decimal after = row.principal - row.payment;
        rows.unit.change("PAWN", row.recno, [before, after](dbf::WorkArea& pawn) {
            if (core::decimalOf(pawn, "PRINCIPAL") != before) return false;
            core::check(pawn.replace("PRINCIPAL", Value::fromDecimal(after)));
            return true;
        });
    }
    dbf::WorkArea& trx = *rs.db().area("TRX");
    auto count = trx.recordCount();
    core::check(count.status());
    for (uint32_t recno = 1; recno <= *count; ++recno) {
        core::check(trx.goTo(recno));
        rs.vars.load(trx);
        (void)RecordHist(rs, rows, time);
    }
    const core::UnitResult result = rows.unit.run();
    if (!result.written())
        throw os::ProgramError(QStringLiteral("PAWN row %1 changed under its lock")
                                   .arg(static_cast<qulonglong>(result.recno)));
}

void emptyTrx(core::RunState& rs) {
    if (dbf::WorkArea* trx = rs.db().area("TRX")) (void)trx->zap();
}

}  // namespace

PrincipalPosted postPrincipalPayment(core::RunState& rs, const std::vector<PrincipalItem>& items,
                                     BillServices* bill) {
    core::SelectionKeeper keep(rs.db());
    core::Borrow borrowed(rs, "PAWN");
    dbf::WorkArea& pawn = borrowed.area();
    core::check(pawn.setFilter(""));
    const int station = stationNumber(rs);
    std::vector<PrincipalItem> sorted = items;
    std::sort(sorted.begin(), sorted.end(),
              [](const PrincipalItem& a, const PrincipalItem& b) { return a.recno < b.recno; });

    // Locked in record-number order and re-read; the unpaid ones only re-read for the bill.
    HeldPawnRows held(pawn);
    std::vector<PaidRow> paid;
    std::vector<Decimal> principals;
    std::vector<Decimal> payments;
    for (const PrincipalItem& item : sorted) {
        const bool pays = item.payment.sign() > 0;
        if (pays) held.lock(rs, item.recno);
        core::check(pawn.goTo(item.recno));
        if (pawn.deleted()) continue;  // no longer open: passed over
        const int holder = static_cast<int>(core::numberOf(pawn, "TRXSTN"));
        if (pays && holder != 0 && holder != station) {
            held.release();
            tell(rs, QStringLiteral("Item is in a transaction process."));
            return PrincipalPosted::Refused;
        }
        const Decimal principal = core::decimalOf(pawn, "PRINCIPAL");
        principals.push_back(principal);
        payments.push_back(pays ? item.payment : Decimal());
        if (pays) paid.push_back({item.recno, principal, item.payment});
    }
    Decimal before;
    for (const Decimal& p : principals)
        before += p;
    if (paid.empty()) return PrincipalPosted::Refused;
    if (!keepsOneUnitEach(principals, payments)) {
        held.release();
        tellRefusal(rs, PrincipalRefusal::KeepOneUnit);
        return PrincipalPosted::Refused;
    }

    // The number holds only its own PARAMS lock, so no lock cycle with the rows held here.
    const double user = currentUser(rs);
    const std::string time = nowText(rs);
    bool numbered = true;
    const bool written = core::runWritePath(rs, [&] {
        auto number = NextTrxNo(rs);
        if (!number) {
            numbered = false;
            return;
        }
        core::noteUnfinished(rs, "Transaction " + *number);
        emptyTrx(rs);
        for (const PaidRow& row : paid)
            addLine(rs, pawn, row, *number, user, time);
        writeRows(rs, paid, *number, time);
    });
    held.release();
    if (!written || !numbered) {
        emptyTrx(rs);
        return written ? PrincipalPosted::Refused : PrincipalPosted::Failed;
    }

    // The bill over the lines, the reprints' copy, and TRX emptied.
    const bool billed = core::runWritePath(rs, [&] {
        if (bill != nullptr) {
            core::check(rs.db().select("TRX"));
            struct Lent {
                BillServices& bill;
                ~Lent() { bill.principalBefore.reset(); }
            } lent{*bill};
            bill->principalBefore = before;
            (void)TrxBill(rs, *bill);
        }
        writeTrxBak(rs);
    });
    emptyTrx(rs);
    return billed ? PrincipalPosted::Posted : PrincipalPosted::Failed;
}

void PrPmt(core::RunState& rs, PrincipalPaymentServices& services) {
    struct Closing {
        core::RunState& rs;
        ~Closing() {
            (void)rs.db().close(kTempAlias);
            rs.trx.items = 0;
        }
    };
    {
        Closing closing{rs};
        core::SelectionKeeper keep(rs.db());
        dbf::WorkArea* current = rs.db().area("PAWN");
        if (askToContinue(rs) && current != nullptr && !current->eof()) {
            const std::string ticket = core::fieldOf(*current, "TRX_NO").bytes();
            const double vendNo = core::numberOf(*current, "VEND_NO");
            const std::vector<ListedItem> items = listedItems(rs, ticket);
            if (!items.empty()) {
                const auto amounts = askAmounts(rs, clientName(rs, vendNo), items);
                (void)rs.db().close(kTempAlias);
                if (amounts) (void)postPrincipalPayment(rs, *amounts, services.bill);
            }
        }
    }
    if (services.endTrx) services.endTrx();
}

}  // namespace kelvora::transactions

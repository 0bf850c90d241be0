#include "transactions/window/search_procedures.h"

#include "core/code_lists.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/pcdone.h"
#include "core/record_fields.h"
#include "core/seek_exact.h"
#include "core/table_access.h"
#include "core/workarea_stack.h"
#include "records/customer_register.h"

namespace kelvora::transactions {

namespace {

constexpr const char* kPawnBuyTable = "TRXPBNUM";
constexpr uint32_t kSerialPercentAbove = 1000;

dbf::WorkArea& pageTable(core::RunState& rs) {
    dbf::WorkArea* area = rs.db().selected();
    if (area == nullptr) core::check(dbf::Status(dbf::ErrorCode::NotFound, "no table selected"));
    return *area;
}

bool isTable(const dbf::WorkArea& area, std::string_view name) {
    return core::upperAscii(area.alias()) == name;
}

// Quantity counts for MERCH and LAYAWAY, the deleted mark for PAWN and HISTORY.
bool countsQuantity(const dbf::WorkArea& area) {
    return isTable(area, "MERCH") || isTable(area, "LAYAWAY");
}

// The order and row a miss puts back (the row only when the table has rows).
class PlaceKeeper {
  public:
    explicit PlaceKeeper(dbf::WorkArea& area)
        : area_(area), order_(area.orderName()), recno_(area.recno()) {}
    void restore() {
        core::check(area_.setOrder(order_));
        auto count = area_.recordCount();
        core::check(count.status());
        if (*count > 0 && recno_ >= 1 && recno_ <= *count) core::check(area_.goTo(recno_));
    }

  private:
    dbf::WorkArea& area_;
    std::string order_;
    uint32_t recno_;
};

bool seekBy(core::RunState& rs, dbf::WorkArea& area, std::string_view tag, const dbf::Value& key,
            bool exact = true) {
    core::check(area.setOrder(tag));
    return core::seekExact(rs.db().settings(), area, key, exact);
}

std::string zeroFilled(std::string_view text, size_t width) {
    std::string t = core::trimBoth(text);
    if (t.size() < width) t.insert(0, width - t.size(), '0');
    return t;
}

void notice(core::RunState& rs, const QString& text) {
    (void)core::MBox(rs.ui(), text, kSearchNotice);
}

QString latin1(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A key sought on `tag`: found and kept, or the miss said and the place put back.
bool seekOrSay(core::RunState& rs, std::string_view tag, const dbf::Value& key,
               const QString& missText, bool exact = true) {
    dbf::WorkArea& area = pageTable(rs);
    PlaceKeeper keep(area);
    if (seekBy(rs, area, tag, key, exact)) return true;
    keep.restore();
    notice(rs, missText);
    return false;
}

bool dateSearch(core::RunState& rs, std::string_view tag, const QDate& date) {
    const QString shown = ui::DateFormat::fromLocale().text(date, ui::YearDigits::Four);
    return seekOrSay(rs, tag, dbf::Value::date(dbf::Date{static_cast<int32_t>(date.toJulianDay())}),
                     QStringLiteral("No matching record for ") + shown);
}

// TRXPBNUM borrowed for one look-up, closed again when the search opened it.
class PawnBuyNumbers {
  public:
    explicit PawnBuyNumbers(core::RunState& rs)
        : rs_(rs), wasOpen_(rs.db().area(kPawnBuyTable) != nullptr) {
        core::UseFile(rs, kPawnBuyTable);
    }
    ~PawnBuyNumbers() {
        try {
            if (wasOpen_)
                core::EndFile(rs_, kPawnBuyTable);
            else
                core::EndFile(rs_, kPawnBuyTable, true);
        } catch (...) {
            // Giving back while a failure unwinds: the failure is what gets reported.
        }
    }
    PawnBuyNumbers(const PawnBuyNumbers&) = delete;
    PawnBuyNumbers& operator=(const PawnBuyNumbers&) = delete;
    [[nodiscard]] dbf::WorkArea& area() { return *rs_.db().area(kPawnBuyTable); }

  private:
    core::RunState& rs_;
    bool wasOpen_;
};

}  // namespace

bool ITEMNOV(core::RunState& rs, std::string_view text) {
    const std::string item = zeroFilled(text, 7);
    if (item == "0000000") return true;
    dbf::WorkArea& area = pageTable(rs);
    PlaceKeeper keep(area);
    bool found = seekBy(rs, area, "item_no", dbf::Value::character(item));
    if (found) found = countsQuantity(area) ? core::numberOf(area, "QTY") >= 1 : !area.deleted();
    if (found) return true;
    keep.restore();
    notice(rs, QStringLiteral("No matching record for ") + latin1(item));
    return false;
}

bool TRXNOV(core::RunState& rs, std::string_view text) {
    const std::string trx = zeroFilled(text, 6);
    if (trx == "000000") return true;
    return seekOrSay(rs, "trx_no", dbf::Value::character(trx),
                     QStringLiteral("No matching record for TrxNo ") + latin1(trx));
}

bool TRXDATEV(core::RunState& rs, std::optional<QDate> date) {
    if (!date || !date->isValid()) return true;
    return dateSearch(rs, isTable(pageTable(rs), "PAWN") ? "a_date" : "date", *date);
}

bool DUEDATEV(core::RunState& rs, std::optional<QDate> date) {
    if (!date || !date->isValid()) return false;
    return dateSearch(rs, "duedate", *date);
}

std::string CRtrim(std::string_view text, char c) {
    size_t end = text.size();
    while (end > 1 && text[end - 1] == c)
        --end;
    return std::string(text.substr(0, end));
}

bool CategoryV(core::RunState& rs, std::string_view code) {
    if (code.empty()) return false;
    return seekOrSay(rs, "category", dbf::Value::character(CRtrim(code, '\0')),
                     QStringLiteral("No matching record for category ") +
                         QString::fromStdString(core::string2hex(code, 8)),
                     false);
}

bool SERNOV(core::RunState& rs, std::string_view serial, std::string_view categoryPrefix) {
    const std::string typed = core::trimBoth(serial);
    if (typed.empty()) return false;
    const std::string wanted = "SER#" + core::upperAscii(typed);
    dbf::WorkArea& area = pageTable(rs);
    PlaceKeeper keep(area);
    auto count = area.recordCount();
    core::check(count.status());
    const bool showPercent = *count > kSerialPercentAbove;
    const QString working = QStringLiteral("Searching serial numbers...");
    bool found = false;
    uint32_t passed = 0;
    core::check(area.goTop());
    while (!area.eof()) {
        if (categoryPrefix.empty() ||
            core::rawTextOf(area, "CATEGORY").starts_with(categoryPrefix)) {
            const std::string memo = core::rawTextOf(area, "MEMO");
            if (memo.size() >= wanted.size() &&
                core::upperAscii(memo).find(wanted) != std::string::npos) {
                found = true;
                break;
            }
        }
        if (showPercent && ++passed % kSerialPercentAbove == 0)
            (void)core::pcdone(rs, true, 100.0 * passed / *count, working);
        core::check(area.skip(1));
    }
    if (showPercent) (void)core::pcdone(rs);
    if (found) return true;
    keep.restore();
    QString text = QStringLiteral("No matching record for Ser# ") + latin1(typed);
    if (!categoryPrefix.empty()) text += QStringLiteral(" in selected category!");
    notice(rs, text);
    return false;
}

bool CusVenNoV(core::RunState& rs, double number, std::string_view tag, bool either) {
    if (number == 0) return true;
    dbf::WorkArea& table = pageTable(rs);
    const bool customer = core::upperAscii(tag) == "CUST_NO";
    const std::string other = customer ? "Vend_no" : "Cust_no";
    const std::string alias = table.alias();
    std::optional<uint32_t> noted;
    {
        // Every open row, those the page hides because a station holds them too.
        core::Borrow borrowed(rs, alias);
        dbf::WorkArea& area = borrowed.area();
        core::check(area.setFilter(countsQuantity(area) ? "QTY > 0" : "!DELETED()"));
        const dbf::Value key = dbf::Value::number(number);
        if (seekBy(rs, area, tag, key) || (either && seekBy(rs, area, other, key)))
            noted = area.recno();
    }
    if (!noted) {
        const QString who =
            customer || either ? QStringLiteral("customer") : QStringLiteral("vendor");
        notice(rs, QStringLiteral("No matching record for %1 No. %2")
                       .arg(who)
                       .arg(static_cast<qlonglong>(number), 10));
        return false;
    }
    core::check(table.setOrder(tag));
    core::check(table.goTo(*noted));
    return true;
}

int CVSelect(core::RunState& rs) {
    core::Borrow vendors(rs, "VENDORS");
    return records::vendsrch(rs, 0);
}

bool hasPawnBuyNumbers(core::RunState& rs) {
    return core::tableExists(rs, kPawnBuyTable);
}

Translation pawnBuyToTrx(core::RunState& rs, const QString& typed) {
    const QString shown = typed.trimmed();
    const qlonglong number = shown.toLongLong();
    if (number == 0) return Translation::Nothing;
    std::string trx;
    {
        PawnBuyNumbers numbers(rs);
        dbf::WorkArea& area = numbers.area();
        if (!seekBy(rs, area, "pawnbuy_no", dbf::Value::number(static_cast<double>(number)))) {
            notice(rs, QStringLiteral("No matching record for Pawn/Buy number ") + shown);
            return Translation::Stay;
        }
        trx = core::rawTextOf(area, "TRX_NO");
    }
    dbf::WorkArea& table = pageTable(rs);
    PlaceKeeper keep(table);
    if (seekBy(rs, table, "trx_no", dbf::Value::character(trx))) {
        notice(rs, QStringLiteral("The matching transaction for Pawn/Buy No. ") + shown +
                       QStringLiteral(" is ") + latin1(trx) +
                       QStringLiteral("\r and will now jump to the first record with that "
                                      "transaction!"));
        return Translation::Close;
    }
    keep.restore();
    notice(rs, QStringLiteral("No matching record for ") + shown +
                   QStringLiteral(" Pawn/Buy number is not found in Pawn."));
    return Translation::Stay;
}

Translation trxToPawnBuy(core::RunState& rs, const QString& typed) {
    const std::string trx = zeroFilled(typed.toStdString(), 6);
    if (trx == "000000") return Translation::Nothing;
    const QString shown = typed.trimmed();
    PawnBuyNumbers numbers(rs);
    dbf::WorkArea& area = numbers.area();
    if (seekBy(rs, area, "trx_no", dbf::Value::character(trx)))
        notice(rs, QStringLiteral("The matching Pawn-Buy number for transaction ") + shown +
                       QStringLiteral(" is ") +
                       QString::number(static_cast<qlonglong>(core::numberOf(area, "PAWNBUY_NO"))));
    else
        notice(rs, QStringLiteral("No Pawn-Buy number found for transaction ") + shown);
    return Translation::Close;
}

}  // namespace kelvora::transactions

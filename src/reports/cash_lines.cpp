#include "reports/cash_lines.h"

#include <algorithm>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"

namespace kelvora::reports {

namespace {

std::string str(const dbf::Decimal& value, int width, int places = 2) {
    std::string out;
    dbf::formatStr(value, width, places, out);
    return out;
}

std::string padRight(std::string text, size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// PADL(): a longer text keeps its first `width` characters.
std::string padLeft(const std::string& text, size_t width) {
    return text.size() >= width ? text.substr(0, width)
                                : std::string(width - text.size(), ' ') + text;
}

const std::string kRule = std::string(12, ' ') + std::string(20, '-');

bool typeIs(const std::string& type, const char* name) {
    return core::trimRight(type) == name;
}

}  // namespace

std::vector<DrawerRow> drawerRows(core::RunState& rs, int station, const QDate& day) {
    std::vector<DrawerRow> rows;
    core::Borrow history(rs, "HISTORY");
    dbf::WorkArea& area = history.area();
    dbf::Order* order = area.store().findOrder("date");
    if (!order) return rows;
    const auto& columns = area.columns();
    const auto at = [&columns](const char* name) {
        return static_cast<size_t>(dbf::findColumn(columns, name));
    };
    const size_t wrkstn = at("WRKSTN"), trxNo = at("TRX_NO"), type = at("TRX_TYPE"),
                 amount = at("AMOUNT"), tax = at("TAX"), userNo = at("USER_NO"),
                 userNo0 = at("USER_NO0"), time = at("TIME");
    auto key = order->encodeSearch(
        dbf::Value::date(dbf::Date{static_cast<int32_t>(day.toJulianDay())}), false);
    core::check(key.status());
    dbf::Row row;
    // Equal keys keep record order, so the rows come in table order.
    for (auto entry = order->lowerBound(*key);; entry = order->after(**entry)) {
        core::check(entry.status());
        if (!*entry || (*entry)->key.size() < key->size() ||
            !std::equal(key->begin(), key->end(), (*entry)->key.begin()))
            break;
        core::check(area.store().readWithoutMemos((*entry)->recno, row));
        if (row.deleted) continue;
        if (core::valueNumber(&row.values[wrkstn]) != station) continue;
        DrawerRow r;
        r.trxNo = core::valueRawText(&row.values[trxNo]);
        r.type = padRight(core::valueRawText(&row.values[type]), 6).substr(0, 6);
        r.amount = core::valueDecimal(&row.values[amount]);
        r.tax = core::valueDecimal(&row.values[tax]);
        r.userNo = static_cast<int>(core::valueNumber(&row.values[userNo]));
        r.userNo0 = static_cast<int>(core::valueNumber(&row.values[userNo0]));
        r.time = core::valueRawText(&row.values[time]);
        rows.push_back(std::move(r));
    }
    return rows;
}

std::string UserNoName(int userNo0, int userNo, const std::string& type, const UserNames& names) {
    const int user = typeIs(type, "Buy") || typeIs(type, "Pawn") ? userNo0 : userNo;
    return str(dbf::Decimal(user), 6, 0) + " " + padLeft(names(user), 20);
}

std::vector<std::string> drawerLines(const std::vector<DrawerRow>& rows,
                                     const dbf::Decimal& startCash, const std::string& cashMod,
                                     const UserNames& names) {
    std::vector<std::string> out;
    dbf::Decimal paidOut, paidTax, received, receivedTax;
    for (const DrawerRow& r : rows) {
        if (typeIs(r.type, "Delinq") || typeIs(r.type, "Confis") || typeIs(r.type, "Scrap"))
            continue;
        const bool paid =
            typeIs(r.type, "Pawn") || typeIs(r.type, "Buy") || typeIs(r.type, "Refund");
        const dbf::Decimal amount = paid ? -r.amount : r.amount;
        const dbf::Decimal tax = paid ? -r.tax : r.tax;
        if (amount.sign() < 0) {
            paidOut += amount;
            paidTax += tax;
        } else {
            received += amount;
            receivedTax += tax;
        }
        out.push_back(r.trxNo + " " + r.type + " " + str(amount, 10) + str(tax, 10) + " " +
                      UserNoName(r.userNo0, r.userNo, r.type, names) + std::string(5, ' ') +
                      r.time);
    }
    const size_t paren = cashMod.find('(');
    const std::string first = cashMod.substr(0, paren);
    const std::string second = paren == std::string::npos ? std::string() : cashMod.substr(paren);
    const dbf::Decimal net = received + paidOut + paidTax + receivedTax;
    out.push_back(kRule);
    out.push_back("    Paid Out: " + str(paidOut, 10) + std::string(3, ' ') + str(paidTax, 10) +
                  " Tax");
    out.push_back(" Received In: " + str(received, 10) + padLeft("+" + receivedTax.text(2), 13) +
                  " Tax");
    out.push_back(kRule);
    out.push_back(" Net Cash In: " + str(net, 10));
    out.push_back("  Start Cash: " + str(startCash, 10) + std::string(15, ' ') + first);
    if (!second.empty()) out.push_back(std::string(34, ' ') + second);
    out.push_back(kRule);
    out.push_back(" Drawer cash: " + str(startCash + net, 10));
    return out;
}

}  // namespace kelvora::reports

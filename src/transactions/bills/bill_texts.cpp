#include "transactions/bills/bill_texts.h"

#include <QDate>

#include "config/trxparam_table.h"
#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/code_lists.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/print_report.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "platform/dbf/row_store.h"
#include "platform/ui/date_format.h"
#include "records/vendors_table.h"
#include "transactions/bills/bill_codes.h"

namespace kelvora::transactions {

namespace {

constexpr int kCustomerCodes = 30;
constexpr int kHouseAccounts = 99;
constexpr size_t kCustomerFrame = 92;
constexpr size_t kSummaryFrame = 94;

// 5.11 as 5'11"; the inches as stored (5.05 is 5'05").
std::string heightText(const dbf::Decimal& height) {
    std::string number;
    dbf::formatStr(height, 5, 2, number);
    number = core::trimBothPadding(number);
    const size_t dot = number.find('.');
    if (dot == std::string::npos) return number + "'00\"";
    return number.substr(0, dot) + "'" + number.substr(dot + 1) + "\"";
}

// The parts that hold text, one separator between each: a missing middle initial or address line
// leaves no double blank or stray comma behind.
std::string joinPresent(std::initializer_list<std::string> parts, std::string_view separator) {
    std::string joined;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!joined.empty()) joined += separator;
        joined += part;
    }
    return joined;
}

std::string frame(char c, size_t width, const std::string& block) {
    const std::string line(width, c);
    return line + "\r" + block + "\r" + line;
}

}  // namespace

std::optional<PrintTexts> printTextsOf(core::RunState& rs, std::string_view type) {
    core::Borrow borrowed(rs, "TRXPARAM");
    dbf::WorkArea& area = borrowed.area();
    core::check(area.setFilter(""));
    core::check(area.setOrder("trx_type"));
    core::ExactLookup exact(rs.db().settings());
    auto found = area.seek(dbf::Value::character(config::trxparamKey(type)));
    core::check(found.status());
    if (!*found) return std::nullopt;
    PrintTexts texts;
    texts.key = core::rawTextOf(area, "TRX_TYPE");
    texts.trxname = core::rawTextOf(area, "TRXNAME");
    texts.title_str = core::rawTextOf(area, "TITLE_STR");
    texts.bvalue_str = core::rawTextOf(area, "BVALUE_STR");
    texts.trx_fnote = core::rawTextOf(area, "TRX_FNOTE");
    texts.copies = static_cast<int>(core::numberOf(area, "COPIES"));
    return texts;
}

bool fourDigitBillYears(core::RunState& rs) {
    core::Borrow params(rs, "PARAMS");
    return core::CBit(static_cast<int>(config::ParamsFlag::FourDigitYearsShortColours),
                      core::rawTextOf(params.area(), "FLAGS"));
}

std::string billDate(dbf::Date date, bool fourDigits) {
    const QDate day = date.empty() ? QDate() : QDate::fromJulianDay(date.jd);
    return ui::DateFormat::fromLocale()
        .text(day, fourDigits ? ui::YearDigits::Four : ui::YearDigits::Two)
        .toStdString();
}

bool titledType(std::optional<TrxType> type) {
    if (!type) return false;
    switch (*type) {
        case TrxType::Pawn:
        case TrxType::Paymt:
        case TrxType::Redeem:
        case TrxType::Buy:
            return true;
        case TrxType::Sale:
        case TrxType::LayAw:
        case TrxType::LaSale:
        case TrxType::LaPmt:
        case TrxType::Refund:
        case TrxType::PrPmt:
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return false;
    }
    return false;
}

bool partyIsCustomer(std::optional<TrxType> type) {
    if (!type) return false;
    switch (*type) {
        case TrxType::LayAw:
        case TrxType::LaSale:
        case TrxType::LaPmt:
        case TrxType::Sale:
        case TrxType::Refund:
            return true;
        case TrxType::Buy:
        case TrxType::Pawn:
        case TrxType::Paymt:
        case TrxType::Redeem:
        case TrxType::PrPmt:
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return false;
    }
    return false;
}

std::vector<std::string> customerCodeValues(const dbf::WorkArea& vendors, bool fourDigits,
                                            const std::string& customerTitle) {
    const auto fields = records::vendorsTable().fields;
    auto at = [&](int position) {
        return core::trimBothPadding(core::rawTextOf(vendors, fields[position - 1].name));
    };
    const double number = core::numberOf(vendors, "VEND_NO");
    const bool houseAccount = number <= kHouseAccounts;
    std::vector<std::string> values(kCustomerCodes);
    values[0] = core::rawTextOf(vendors, fields[0].name);
    values[1] =
        core::trimBothPadding(core::fieldOf(vendors, "VEND_NO").type() == dbf::ValueType::Numeric
                                  ? std::to_string(static_cast<long long>(number))
                                  : std::string());
    for (int position = 3; position <= 24; ++position)
        values[position - 1] = at(position);
    const dbf::Value dob = core::fieldOf(vendors, "DOB");
    values[15] =
        billDate(dob.type() == dbf::ValueType::Date ? dob.date() : dbf::Date{}, fourDigits);
    const dbf::Decimal height = core::decimalOf(vendors, "HEIGHT");
    values[19] = heightText(height);
    values[20] = core::trimBothPadding(
        std::to_string(static_cast<long long>(core::numberOf(vendors, "WEIGHT"))));
    // A colour never recorded is blanks, not code 0 (Bald, Hazel): it prints nothing.
    auto colour = [&](const char* field, std::string (*name)(int)) {
        auto blank = vendors.fieldIsBlank(field);
        core::check(blank.status());
        if (houseAccount || *blank) return std::string();
        const std::string text =
            dbf::upperAscii(name(static_cast<int>(core::numberOf(vendors, field))));
        return fourDigits ? text.substr(0, 3) : text;
    };
    values[21] = colour("HAIR_CLR", core::Hcode);
    values[22] = colour("EYE_CLR", core::Ecode);
    std::string heightNumber;
    dbf::formatStr(height, 4, 2, heightNumber);
    values[24] = heightNumber;
    const std::string lname = at(3), fname = at(4), mi = at(5);
    values[25] = joinPresent({lname, joinPresent({fname, mi}, " ")}, ", ");
    values[26] = joinPresent({fname, mi, lname}, " ");
    const std::string city = at(9);
    values[27] = joinPresent({city, joinPresent({at(10), at(11)}, " ")}, ", ");
    values[28] = customerTitle;
    values[29] = joinPresent({at(7), at(8), values[27]}, ", ");
    return values;
}

bool shopLayoutExists(core::RunState& rs, std::string_view name) {
    return core::findLayoutFile(rs, QString::fromUtf8(name.data(), static_cast<int>(name.size())))
        .has_value();
}

BillStation billStation(core::RunState& rs) {
    core::Borrow local(rs, "LOCAL");
    BillStation station;
    station.form = static_cast<int>(core::numberOf(local.area(), "FORM"));
    station.invPrinter = core::trimBothPadding(core::rawTextOf(local.area(), "INV_PRT"));
    station.pbPrinter = core::trimBothPadding(core::rawTextOf(local.area(), "PB_PRT"));
    return station;
}

void GetVendorsData(core::RunState& rs, BillValues& values, int partyNo) {
    const std::string& type = values.trxtype;
    const std::optional<TrxType> kind = trxTypeFromName(type);
    const BillStation station = billStation(rs);
    std::optional<PrintTexts> row;
    if ((kind == TrxType::Pawn || kind == TrxType::Buy) && shopLayoutExists(rs, "PBCu") &&
        !station.pbPrinter.empty()) {
        row = printTextsOf(rs, trxTypeName(TrxType::Pawn));
        if (row && row->title_str.empty()) row.reset();
    }
    if (!row) {
        row = printTextsOf(rs, type);
        if (row && row->title_str.empty()) row.reset();
    }
    if (!row) row = printTextsOf(rs, config::kStandardRow);
    const std::string trxname = row ? row->trxname : std::string();
    const bool fourDigits = fourDigitBillYears(rs);
    const std::string customerTitle = titledType(kind) && trxname.size() > 1
                                          ? core::trimBothPadding(trxname.substr(1, 28))
                                          : std::string();

    std::vector<std::string> codes(kCustomerCodes, " ");
    {
        core::Borrow vendors(rs, "VENDORS");
        dbf::WorkArea& area = vendors.area();
        core::check(area.setFilter(""));
        core::check(area.setOrder("vend_no"));
        core::ExactLookup exact(rs.db().settings());
        auto found = area.seek(dbf::Value::number(partyNo));
        core::check(found.status());
        if (*found)
            codes = customerCodeValues(area, fourDigits, customerTitle);
        else
            codes[28] = customerTitle;
    }
    values.cusdat = Bcode2Val("", codes, row ? row->title_str : std::string(), kCustomerCodes);

    if (station.form == 2 && !trxname.empty()) {
        const char last = trxname.back();
        const char first = trxname.front();
        if (last != ' ' && last != '\0') values.cusdat = frame(last, kCustomerFrame, values.cusdat);
        if (first != ' ' && first != '\0')
            values.bv_str = frame(first, kSummaryFrame, values.bv_str);
    }
    values.pawntitle.clear();
    if (titledType(kind)) {
        if (auto defs = printTextsOf(rs, config::kDefinitionsRow))
            values.pawntitle = core::trimBothPadding(defs->trxname);
    }
}

}  // namespace kelvora::transactions

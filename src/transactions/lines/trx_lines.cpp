#include "transactions/lines/trx_lines.h"

#include "core/record_fields.h"
#include "core/workarea_stack.h"
#include "platform/dbf/decimal.h"

namespace kelvora::transactions {

namespace {

using core::decimalOf;
using core::fieldOf;
using core::rawTextOf;
using dbf::Value;

// STR(value, width, decimals): right-aligned, asterisks when it does not fit.
std::string str(const dbf::Decimal& value, int width, int decimals = 2) {
    std::string out;
    dbf::formatStr(value, width, decimals, out);
    return out;
}

// Exactly `width` characters: cut or blank-padded.
std::string padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

bool taxedAtEntry(TrxType type) {
    return type == TrxType::Sale || type == TrxType::LaSale || type == TrxType::Refund;
}

}  // namespace

ShopTaxes readShopTaxes(core::RunState& rs) {
    ShopTaxes taxes;
    if (!rs.db().area("PARAMS") && !rs.db().findTableFile("PARAMS")) return taxes;
    core::UseFile(rs, "PARAMS");
    const dbf::WorkArea& params = *rs.db().selected();
    if (params.recno() >= 1 && !params.eof()) {
        for (const char* name : {"TAX1_PC", "TAX2_PC", "TAX3_PC", "TAX4_PC"}) {
            auto rate = params.field(name);
            if (rate && rate->type() == dbf::ValueType::Numeric) taxes.rateSum += rate->decimal();
        }
        auto redeem = params.field("PAWN_STAX");
        taxes.taxRedeem = redeem && redeem->type() == dbf::ValueType::Logical && redeem->logical();
    }
    core::EndFile(rs, "PARAMS");
    return taxes;
}

std::string trxListHeader(TrxType type, bool taxRedeem) {
    const std::string start = "  ItemNo Qty Description       ";
    switch (type) {
        case TrxType::Sale:
        case TrxType::Refund:
            return start + " Price/Un     Price    Tax";
        case TrxType::LayAw:
            return start + " Price/Un     Price   Deposit";
        case TrxType::LaSale:
            return start + " Price      Balance    Tax";
        case TrxType::LaPmt:
            return start + " Price/Un     Price";
        case TrxType::Buy:
            return start + "Location       Each    Total";
        case TrxType::Pawn:
        case TrxType::Paymt:
            return start + "  PawnAmt";
        case TrxType::Redeem:
            return start + "  PawnAmt" + (taxRedeem ? "  Tax" : "");
        case TrxType::PrPmt:
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return {};
    }
    return {};
}

std::string trxListText(TrxType type, const dbf::WorkArea& trx, bool taxRedeem) {
    std::string line = " " + padded(rawTextOf(trx, "ITEM_NO"), 7) +
                       str(decimalOf(trx, "QTY"), 4, 0) + " " + padded(rawTextOf(trx, "DESC0"), 18);
    switch (type) {
        case TrxType::Sale:
        case TrxType::Refund:
            line += str(decimalOf(trx, "PRICE_EA"), 9) + str(decimalOf(trx, "PRICE"), 10) +
                    str(decimalOf(trx, "TAX"), 8);
            break;
        case TrxType::LaSale:
            line += str(decimalOf(trx, "PRICE"), 10) + str(decimalOf(trx, "AMOUNT"), 10) +
                    str(decimalOf(trx, "TAX"), 8);
            break;
        case TrxType::LayAw:
            line += str(decimalOf(trx, "PRICE_EA"), 9) + str(decimalOf(trx, "PRICE"), 10) +
                    str(decimalOf(trx, "DEPOSIT"), 10);
            break;
        case TrxType::LaPmt:
            line += str(decimalOf(trx, "PRICE_EA"), 9) + str(decimalOf(trx, "PRICE"), 10);
            break;
        case TrxType::Buy:
            line += padded(rawTextOf(trx, "LOCATION"), 10) + str(decimalOf(trx, "COST_EA"), 9) +
                    str(decimalOf(trx, "COST"), 9);
            break;
        case TrxType::Pawn:
            line += str(decimalOf(trx, "COST"), 9);
            break;
        case TrxType::Redeem: {
            line += str(decimalOf(trx, "COST"), 9);
            if (taxRedeem) {
                const Value taxable = fieldOf(trx, "TAXABLE");
                const bool yes = taxable.type() == dbf::ValueType::Logical && taxable.logical();
                line += yes ? "  Yes" : "  No";
            }
            break;
        }
        case TrxType::Paymt:
            line += str(decimalOf(trx, "PRINCIPAL"), 9);
            break;
        case TrxType::PrPmt:
        case TrxType::Scrap:
        case TrxType::Confis:
        case TrxType::Delinq:
        case TrxType::Fees:
            return {};
    }
    return line;
}

std::string TrxFlds(core::RunState& rs) {
    const auto type = trxTypeFromNumber(rs.trx.trxtypeno);
    dbf::WorkArea* trx = rs.db().area("TRX");
    if (!type || *type == TrxType::PrPmt || trx == nullptr) return {};
    auto count = trx->recordCount();
    core::check(count.status());
    if (*count == 0 || trx->eof()) return {};
    const ShopTaxes taxes = readShopTaxes(rs);
    if (taxedAtEntry(*type)) {
        // Exact here; the TAX field rounds it to cents, half away from zero.
        const dbf::Decimal tax =
            decimalOf(*trx, "TRXVAL").percent(taxes.rateSum, dbf::Decimal::kPlaces);
        core::check(trx->replace("TAX", Value::fromDecimal(tax)));
    }
    return trxListText(*type, *trx, taxes.taxRedeem);
}

}  // namespace kelvora::transactions

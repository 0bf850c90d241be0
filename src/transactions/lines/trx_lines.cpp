#include "transactions/lines/trx_lines.h"

#include <stdexcept>

#include "core/workarea_stack.h"
#include "platform/dbf/decimal.h"

namespace kelvora::transactions {

namespace {

using dbf::Value;

// A field the TRX layout always has; a missing one means the wrong layout, a program fault.
Value fieldOf(const dbf::WorkArea& area, std::string_view name) {
    auto value = area.field(name);
    if (!value) throw std::runtime_error(area.alias() + ": " + value.status().message());
    return *value;
}

dbf::Decimal numberOf(const dbf::WorkArea& area, std::string_view name) {
    const Value value = fieldOf(area, name);
    return value.type() == dbf::ValueType::Numeric ? value.decimal() : dbf::Decimal();
}

std::string textOf(const dbf::WorkArea& area, std::string_view name) {
    const Value value = fieldOf(area, name);
    return value.type() == dbf::ValueType::Character ? value.bytes() : std::string();
}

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
    std::string line = " " + padded(textOf(trx, "ITEM_NO"), 7) + str(numberOf(trx, "QTY"), 4, 0) +
                       " " + padded(textOf(trx, "DESC0"), 18);
    switch (type) {
        case TrxType::Sale:
        case TrxType::Refund:
            line += str(numberOf(trx, "PRICE_EA"), 9) + str(numberOf(trx, "PRICE"), 10) +
                    str(numberOf(trx, "TAX"), 8);
            break;
        case TrxType::LaSale:
            line += str(numberOf(trx, "PRICE"), 10) + str(numberOf(trx, "AMOUNT"), 10) +
                    str(numberOf(trx, "TAX"), 8);
            break;
        case TrxType::LayAw:
            line += str(numberOf(trx, "PRICE_EA"), 9) + str(numberOf(trx, "PRICE"), 10) +
                    str(numberOf(trx, "DEPOSIT"), 10);
            break;
        case TrxType::LaPmt:
            line += str(numberOf(trx, "PRICE_EA"), 9) + str(numberOf(trx, "PRICE"), 10);
            break;
        case TrxType::Buy:
            line += padded(textOf(trx, "LOCATION"), 10) + str(numberOf(trx, "COST_EA"), 9) +
                    str(numberOf(trx, "COST"), 9);
            break;
        case TrxType::Pawn:
            line += str(numberOf(trx, "COST"), 9);
            break;
        case TrxType::Redeem: {
            line += str(numberOf(trx, "COST"), 9);
            if (taxRedeem) {
                const Value taxable = fieldOf(trx, "TAXABLE");
                const bool yes = taxable.type() == dbf::ValueType::Logical && taxable.logical();
                line += yes ? "  Yes" : "  No";
            }
            break;
        }
        case TrxType::Paymt:
            line += str(numberOf(trx, "PRINCIPAL"), 9);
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
    if (!count) throw std::runtime_error("TRX: " + count.status().message());
    if (*count == 0 || trx->eof()) return {};
    const ShopTaxes taxes = readShopTaxes(rs);
    if (taxedAtEntry(*type)) {
        // Exact here; the TAX field rounds it to cents, half away from zero.
        const dbf::Decimal tax =
            numberOf(*trx, "TRXVAL").percent(taxes.rateSum, dbf::Decimal::kPlaces);
        if (dbf::Status s = trx->replace("TAX", Value::fromDecimal(tax)); !s)
            throw std::runtime_error("TRX: " + s.message());
    }
    return trxListText(*type, *trx, taxes.taxRedeem);
}

}  // namespace kelvora::transactions

#include "transactions/goods_in/goods_in_prices.h"

#include "core/library_text.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;

const Decimal kHundred(100);

Decimal marked(const Decimal& amount, const Decimal& pc) {
    return (amount + amount.percent(pc, 18)).rounded(2);
}

bool allFit(const PriceBoxes& b) {
    return moneyFits(b.costEa) && moneyFits(b.cost) && moneyFits(b.retailEa) &&
           moneyFits(b.retail) && moneyFits(b.minimumEa) && moneyFits(b.minimum);
}

Decimal times(const Decimal& each, int64_t qty) {
    return (each * Decimal(qty)).rounded(2);
}

Decimal per(const Decimal& total, int64_t qty) {
    return total.dividedBy(Decimal(qty), 2);
}

// The two derivations call each other until cost each and the cost total agree; a few rounds
// always settle (each round rounds to cents), the bound only guards against a loop.
constexpr int kMaxRounds = 8;

void eachToTotal(PriceBoxes& b, const Markups& m, int round);

void totalToEach(PriceBoxes& b, const Markups& m, int round) {
    if (b.qty <= 0) return;
    b.retail = marked(b.cost, m.retailPc);
    b.minimum = marked(b.cost, m.minPc);
    if (round < kMaxRounds && (b.costEa.isZero() || b.costEa != per(b.cost, b.qty))) {
        b.costEa = per(b.cost, b.qty);
        eachToTotal(b, m, round + 1);
    }
}

void eachToTotal(PriceBoxes& b, const Markups& m, int round) {
    if (b.costEa.sign() <= 0) return;
    b.retailEa = marked(b.costEa, m.retailPc);
    b.minimumEa = marked(b.costEa, m.minPc);
    if (round < kMaxRounds && (b.cost.isZero() || b.cost != times(b.costEa, b.qty))) {
        b.cost = times(b.costEa, b.qty);
        totalToEach(b, m, round + 1);
    }
}

template <typename Step>
bool tryDerive(PriceBoxes& boxes, Step step) {
    PriceBoxes next = boxes;
    try {
        step(next);
    } catch (const dbf::DecimalError&) {
        return false;
    }
    if (!allFit(next)) return false;
    boxes = next;
    return true;
}

}  // namespace

bool moneyFits(const Decimal& amount) {
    return amount.sign() >= 0 && amount.fieldText(8, 2).has_value();
}

std::optional<int64_t> wholeQuantity(const Decimal& typed) {
    const auto whole = typed.toInteger();
    if (!whole || *whole < 0 || *whole > 9'999'999) return std::nullopt;
    return whole;
}

bool cost_eav(PriceBoxes& boxes, const Markups& markups) {
    if (markups.retailPc.sign() <= 0) return allFit(boxes);
    return tryDerive(boxes, [&](PriceBoxes& b) { eachToTotal(b, markups, 0); });
}

bool costv(PriceBoxes& boxes, const Markups& markups) {
    if (markups.retailPc.sign() <= 0) return allFit(boxes);
    return tryDerive(boxes, [&](PriceBoxes& b) { totalToEach(b, markups, 0); });
}

bool retailEaChanged(PriceBoxes& boxes) {
    return tryDerive(boxes, [](PriceBoxes& b) {
        if (b.retailEa.sign() > 0) b.retail = times(b.retailEa, b.qty);
    });
}

bool retailChanged(PriceBoxes& boxes) {
    return tryDerive(boxes, [](PriceBoxes& b) {
        if (b.retail.sign() > 0 && b.qty > 0) b.retailEa = per(b.retail, b.qty);
    });
}

bool minimumEaChanged(PriceBoxes& boxes) {
    return tryDerive(boxes, [](PriceBoxes& b) {
        if (b.minimumEa.sign() > 0) b.minimum = times(b.minimumEa, b.qty);
    });
}

bool minimumChanged(PriceBoxes& boxes) {
    return tryDerive(boxes, [](PriceBoxes& b) {
        if (b.minimum.sign() > 0 && b.qty > 0) b.minimumEa = per(b.minimum, b.qty);
    });
}

std::string_view memoSectionStart(MemoSection section) {
    switch (section) {
        case MemoSection::Manufacturer:
            return "Mfg:";
        case MemoSection::Model:
            return "Model:";
        case MemoSection::Serial:
            return "Ser#";
        case MemoSection::Engraving:
            return "Engr:";
    }
    return "";
}

std::string memoWithSection(std::string_view memo, MemoSection section, std::string_view typed) {
    const std::string value = core::trimBoth(typed);
    if (!value.empty() && memo.find(value) != std::string_view::npos) return std::string(memo);
    return core::StrReplace(memo, memoSectionStart(section), ";", value);
}

bool memoHasSerial(std::string_view memo) {
    return memo.find("Ser#") != std::string_view::npos;
}

}  // namespace kelvora::transactions

#include "transactions/goods_in/goods_in_prices.h"

#include <utility>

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

// Cost each from a cost total: the exact share, rounded to cents only where it is stored.
Decimal exactShare(const Decimal& total, int64_t qty) {
    return total.dividedBy(Decimal(qty), Decimal::kPlaces);
}

Decimal per(const Decimal& total, int64_t qty) {
    return total.dividedBy(Decimal(qty), 2);
}

void eachMarked(PriceBoxes& b, const Markups& m, const Decimal& each) {
    b.retailEa = marked(each, m.retailPc);
    b.minimumEa = marked(each, m.minPc);
}

void totalMarked(PriceBoxes& b, const Markups& m) {
    b.retail = marked(b.cost, m.retailPc);
    b.minimum = marked(b.cost, m.minPc);
}

// Cost each changed: the total follows unless it already is each x qty. Each x qty divides back
// into cost each exactly, so the total's own derivation would change nothing more. Cost each that
// is the share of a typed total (in cents) leaves that total standing.
void eachToTotal(PriceBoxes& b, const Markups& m) {
    if (b.costEa.sign() <= 0) return;
    const bool eachTimesQty = b.cost == times(b.costEa, b.qty);
    if (b.qty > 0 && b.cost.sign() > 0 && !eachTimesQty && b.costEa == per(b.cost, b.qty)) {
        eachMarked(b, m, exactShare(b.cost, b.qty));
        return;
    }
    eachMarked(b, m, b.costEa);
    if (b.qty > 0 && (b.cost.isZero() || !eachTimesQty)) {
        b.cost = times(b.costEa, b.qty);
        totalMarked(b, m);
    }
}

// Cost total typed: it stands as typed, even when it does not split into whole cents; cost each
// and its proposals come from the exact share.
void totalToEach(PriceBoxes& b, const Markups& m) {
    if (b.qty <= 0) return;
    totalMarked(b, m);
    if (b.costEa.isZero() || b.costEa != per(b.cost, b.qty)) {
        b.costEa = per(b.cost, b.qty);
        eachMarked(b, m, exactShare(b.cost, b.qty));
    }
}

bool derives(const Markups& m) {
    return m.retailPc.sign() > 0;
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
    if (!derives(markups)) return allFit(boxes);
    return tryDerive(boxes, [&](PriceBoxes& b) { eachToTotal(b, markups); });
}

bool costv(PriceBoxes& boxes, const Markups& markups) {
    if (!derives(markups)) return allFit(boxes);
    return tryDerive(boxes, [&](PriceBoxes& b) { totalToEach(b, markups); });
}

bool totalsOfEach(PriceBoxes& boxes) {
    return tryDerive(boxes, [](PriceBoxes& b) {
        for (auto [each, total] : {std::pair{&b.costEa, &b.cost}, std::pair{&b.retailEa, &b.retail},
                                   std::pair{&b.minimumEa, &b.minimum}})
            if (total->isZero() && each->sign() > 0) *total = times(*each, b.qty);
    });
}

bool retailEaChanged(PriceBoxes& boxes, const Markups& markups) {
    if (!derives(markups)) return allFit(boxes);
    return tryDerive(boxes, [](PriceBoxes& b) {
        if (b.retailEa.sign() > 0) b.retail = times(b.retailEa, b.qty);
    });
}

bool retailChanged(PriceBoxes& boxes, const Markups& markups) {
    if (!derives(markups)) return allFit(boxes);
    return tryDerive(boxes, [](PriceBoxes& b) {
        if (b.retail.sign() > 0 && b.qty > 0) b.retailEa = per(b.retail, b.qty);
    });
}

bool minimumEaChanged(PriceBoxes& boxes, const Markups& markups) {
    if (!derives(markups)) return allFit(boxes);
    return tryDerive(boxes, [](PriceBoxes& b) {
        if (b.minimumEa.sign() > 0) b.minimum = times(b.minimumEa, b.qty);
    });
}

bool minimumChanged(PriceBoxes& boxes, const Markups& markups) {
    if (!derives(markups)) return allFit(boxes);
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

#include "transactions/goods_out/goods_out_amounts.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;

const QString kNoticeColon = QStringLiteral("Notice:");
const QString kNoticeBang = QStringLiteral("Notice!");

RuleResult refusedWithBeep() {
    return {.accepted = false, .beep = true, .message = {}, .title = {}};
}

RuleResult refused(const QString& message, const QString& title) {
    return {.accepted = false, .beep = false, .message = message, .title = title};
}

Decimal times(const Decimal& each, int64_t qty) {
    return each * Decimal(qty);
}

// The totals for `qty` at `priceEa`, or false when one would not fit a money field.
bool totalsFit(const GoodsOutAmounts& a, int64_t qty, const Decimal& priceEa) {
    for (const Decimal* each : {&priceEa, &a.costEa, &a.retailEa, &a.minimumEa})
        if (!fitsMoney(times(*each, qty))) return false;
    return true;
}

// A layaway sale of some of the units takes the whole deposit first, up to their price; what is
// left of it stays on the row for the units not sold.
void applyPaid(GoodsOutAmounts& a) {
    if (a.kind != GoodsOutKind::LaSale) return;
    a.deposit = a.paid < a.price ? a.paid : a.price;
    a.amtdue = a.price - a.deposit - a.amount;
}

// Quantity and price each set; every total follows, from the typed total when there is one.
void followTotals(GoodsOutAmounts& a, int64_t qty, const Decimal& priceEa) {
    a.qty = qty;
    a.priceEa = priceEa;
    a.price = a.typedQty > 0 ? (a.typedTotal * Decimal(qty)).dividedBy(Decimal(a.typedQty), 2)
                             : times(priceEa, qty);
    a.cost = times(a.costEa, qty);
    a.retail = times(a.retailEa, qty);
    a.minimum = times(a.minimumEa, qty);
    a.amtdue = a.price - a.deposit - a.amount;
    if (a.kind == GoodsOutKind::LayAway && a.depositQty > 0 && qty != a.depositQty) {
        // The deposit follows the quantity in proportion to the quantity it was computed for.
        a.deposit = (a.deposit * Decimal(qty)).dividedBy(Decimal(a.depositQty), 2);
        a.depositQty = qty;
        a.amtdue = a.price - a.deposit;
    }
    applyPaid(a);
}

bool usableMoney(const Decimal& typed) {
    return typed.sign() >= 0 && fitsMoney(typed);
}

}  // namespace

bool fitsMoney(const Decimal& value) {
    return value.fieldText(8, 2).has_value();
}

QString owingText(const Decimal& value) {
    return QString::fromStdString(value.text(2));
}

Decimal minimumDeposit(const GoodsOutAmounts& a) {
    return a.retail.percent(Decimal(a.ladepPc), 2);
}

void Pricing(GoodsOutAmounts& a) {
    if (a.qty > 0) {
        a.cost = times(a.costEa, a.qty);
        a.retail = times(a.retailEa, a.qty);
        a.minimum = times(a.minimumEa, a.qty);
    }
    switch (a.kind) {
        case GoodsOutKind::Sale:
        case GoodsOutKind::LayAway:
            a.priceEa = a.retailEa;
            a.price = a.retail;
            break;
        case GoodsOutKind::LaSale:
        case GoodsOutKind::LaPmt:
            a.price = times(a.priceEa, a.qty);
            a.paid = a.deposit;
            break;
    }
    if (a.kind == GoodsOutKind::LayAway) {
        a.deposit = minimumDeposit(a);
        a.depositQty = a.qty;
        a.amtdue = a.retail - a.deposit - a.amount;
    }
    if (a.kind == GoodsOutKind::Sale && a.storeTransfer) {
        a.price = a.cost;
        a.priceEa = a.costEa;
        a.taxable = false;
    }
}

RuleResult changeQuantity(GoodsOutAmounts& a, int64_t typed) {
    if (a.kind == GoodsOutKind::LaPmt && typed != a.qty) return refusedWithBeep();
    if (typed < 1 || !totalsFit(a, typed, a.priceEa)) return refusedWithBeep();
    if (typed > a.qty0 && !a.houseItem)
        return refused(QStringLiteral("There are only ") + QString::number(a.qty0) +
                           QStringLiteral(" available"),
                       kNoticeColon);
    followTotals(a, typed, a.priceEa);
    return {};
}

RuleResult changePriceEach(GoodsOutAmounts& a, const Decimal& typed) {
    if (!usableMoney(typed) || !totalsFit(a, a.qty, typed)) return refusedWithBeep();
    a.typedQty = 0;
    followTotals(a, a.qty, typed);
    return {};
}

RuleResult changePriceTotal(GoodsOutAmounts& a, const Decimal& typed) {
    if (!usableMoney(typed)) return refusedWithBeep();
    if (a.qty == 0) {
        a.price = Decimal();
        a.priceEa = Decimal();
        return {};
    }
    a.price = typed;
    a.typedTotal = typed;
    a.typedQty = a.qty;
    a.priceEa = typed.dividedBy(Decimal(a.qty), 2);
    a.amtdue = a.price - a.deposit - a.amount;
    applyPaid(a);
    return {};
}

RuleResult changeDeposit(GoodsOutAmounts& a, const Decimal& typed) {
    if (!usableMoney(typed)) return refusedWithBeep();
    if (typed >= a.price) {
        const QString owing = owingText(a.amtdue);
        a.deposit = Decimal();
        a.amtdue = a.price - a.deposit - a.amount;
        return refused(QStringLiteral("There is only ") + owing + QStringLiteral(" owing"),
                       kNoticeBang);
    }
    a.deposit = typed;
    // The payment of a part payment stays counted in the balance.
    a.amtdue = a.price - a.deposit - a.amount;
    return {};
}

RuleResult changePayment(GoodsOutAmounts& a, const Decimal& typed) {
    if (!usableMoney(typed)) return refusedWithBeep();
    const Decimal balance = a.price - a.deposit;  // before this payment
    RuleResult result;
    if (typed > balance) {
        result = refused(
            QStringLiteral("There is only ") + owingText(balance) + QStringLiteral(" owing"),
            kNoticeBang);
    } else if (typed == balance) {
        result = refused(QStringLiteral("Amount due is same as payment here? For balance payoff "
                                        "cancel this and use the LaSell button."),
                         kNoticeBang);
    }
    a.amount = result.accepted ? typed : Decimal();
    a.amtdue = a.price - a.deposit - a.amount;
    return result;
}

OkResult okChecks(GoodsOutAmounts& a, int64_t custNo, int auth) {
    if (a.qty < 1) return {OkFocus::Quantity, {}, {}};
    if (custNo == 0)
        return {OkFocus::Select, QStringLiteral("Customer/Vendor needs to be selected"),
                kNoticeColon};
    if (a.kind == GoodsOutKind::LaPmt && a.amount < Decimal::parse("0.01").value())
        return {OkFocus::Payment, {}, {}};
    if (a.price.isZero() && !a.storeTransfer) return {OkFocus::Price, {}, {}};
    if (a.price < a.minimum && auth < 3) {
        a.price = a.minimum;
        a.typedQty = 0;  // the minimum each stands
        a.priceEa = a.price.dividedBy(Decimal(a.qty), 2);
        a.amtdue = a.price - a.deposit - a.amount;
        return {OkFocus::Price,
                QStringLiteral("Cannot have price lower than minimum without override "
                               "authorization (CTRL-O)!"),
                kNoticeColon};
    }
    if (a.kind == GoodsOutKind::LayAway && a.deposit < minimumDeposit(a) && auth < 3)
        return {OkFocus::Deposit,
                QStringLiteral("Deposit must be at least ") + QString::number(a.ladepPc) +
                    QStringLiteral("% of retail - except with override authorization (CTRL-O)!"),
                kNoticeColon};
    return {};
}

void scaleToQuantity(GoodsOutAmounts& a, int64_t formQty, int64_t newQty) {
    if (formQty <= 0 || newQty == formQty) return;
    a.price = (a.price * Decimal(newQty)).dividedBy(Decimal(formQty), 2);
    a.deposit = (a.deposit * Decimal(newQty)).dividedBy(Decimal(formQty), 2);
    a.amtdue = a.price - a.deposit;
    a.qty = newQty;
    a.cost = times(a.costEa, newQty);
    a.retail = times(a.retailEa, newQty);
    a.minimum = times(a.minimumEa, newQty);
    applyPaid(a);
}

void acceptAmounts(GoodsOutAmounts& a) {
    switch (a.kind) {
        case GoodsOutKind::Sale:
            a.amount = a.price;
            break;
        case GoodsOutKind::LayAway:
            a.amount = a.deposit;
            break;
        case GoodsOutKind::LaSale:
            a.amount = a.amtdue;
            break;
        case GoodsOutKind::LaPmt:
            a.deposit = a.deposit + a.amount;
            a.amtdue = a.price - a.deposit;
            break;
    }
}

}  // namespace kelvora::transactions

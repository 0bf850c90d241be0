#include "transactions/maintenance/addmod_rules.h"

#include "core/library_text.h"

namespace kelvora::transactions {

namespace {

using dbf::Decimal;

AddModRefusal notice(const char* text, AddModBox focus) {
    return {QString::fromLatin1(text), QStringLiteral("Notice"), focus};
}

void agree(Decimal& each, Decimal& total, int64_t qty) {
    if (each.isZero() && qty > 0)
        each = total.dividedBy(Decimal(qty), 2);
    else
        total = (each * Decimal(qty)).rounded(2);
}

}  // namespace

std::optional<AddModRefusal> addModRefusal(const AddModEntry& e) {
    const bool pawn = e.page == AddModPage::Pawn;
    const bool layaway = e.page == AddModPage::Layaway;
    if (core::trimBoth(e.category).empty()) return notice("Select Category", AddModBox::Get);
    if (e.qty <= 0) return AddModRefusal{{}, {}, AddModBox::Quantity};
    if (e.vendNo == 0 || (layaway && e.custNo == 0))
        return notice("Vendor/Customer must be selected", AddModBox::Vendor);
    if (layaway && (e.deposit.sign() <= 0 || e.deposit > e.amtdue))
        return notice("Deposit must be greater than 0 and less than amount due.",
                      AddModBox::Deposit);
    if ((pawn || layaway) && e.amtdue.sign() <= 0)
        return notice("Specify amount due", AddModBox::AmountDue);
    if (e.cost.sign() <= 0) return notice("Specify original cost", AddModBox::Cost);
    if (pawn && (e.principal.isZero() || e.principal > e.cost))
        return notice("Pricipal must be greater than zero and not greater than total paid.",
                      AddModBox::Principal);
    if (pawn && e.amtdue <= e.principal)
        return notice("AmountDue must be greater than principal.", AddModBox::Principal);
    return std::nullopt;
}

void InitValues(PriceBoxes& b) {
    agree(b.costEa, b.cost, b.qty);
    agree(b.retailEa, b.retail, b.qty);
    agree(b.minimumEa, b.minimum, b.qty);
}

Decimal layawayPriceEach(const Decimal& deposit, const Decimal& amtdue, int64_t qty) {
    return (deposit + amtdue).dividedBy(Decimal(qty > 0 ? qty : 1), 2);
}

}  // namespace kelvora::transactions

#include "transactions/goods_out/goods_out_stock.h"

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/unit_of_work.h"

namespace kelvora::transactions {

namespace {

int64_t quantityOf(const dbf::WorkArea& area) {
    return core::decimalOf(area, "QTY").truncated(0).toInteger().value_or(0);
}

}  // namespace

StockTaken takeStock(core::RunState& rs, std::string_view alias, uint32_t recno,
                     GoodsOutAmounts& a) {
    const int64_t formQty = a.qty;
    core::Borrow borrowed(rs, alias);
    dbf::WorkArea& area = borrowed.area();
    core::check(area.goTo(recno));
    for (;;) {
        core::check(area.refresh());
        const int64_t n = quantityOf(area);
        if (n < 1) {
            rs.ui().beep();
            (void)rs.ui().box(QStringLiteral("Sorry! All Gone"), QStringLiteral("Notice!"));
            return StockTaken::Dropped;
        }
        if (n < a.qty) {
            const auto answer = rs.ui().box(
                QStringLiteral("Sorry! ") + QString::number(a.qty) +
                    QStringLiteral(" requested but only ") + QString::number(n) +
                    QStringLiteral(" in inventory.\nContinue with the smaller quantity?"),
                QStringLiteral("Notice:"), ui::box::kYesNo | ui::box::kDefaultSecond);
            if (answer != ui::Button::Yes) return StockTaken::Dropped;
            a.qty = n;
            continue;
        }
        core::UnitOfWork unit(
            rs, "The stock taken from " + std::string(alias) + " record " + std::to_string(recno));
        unit.change(std::string(alias), recno, [&](dbf::WorkArea& row) {
            const int64_t fresh = quantityOf(row);
            if (fresh < a.qty) return false;  // another station took some meanwhile: ask again
            core::check(row.replace("QTY", dbf::Value::fromDecimal(dbf::Decimal(fresh - a.qty))));
            return true;
        });
        if (!unit.run().written()) continue;
        const int64_t taken = a.qty;
        a.qty = formQty;
        scaleToQuantity(a, formQty, taken);
        a.qty = taken;
        return StockTaken::Taken;
    }
}

}  // namespace kelvora::transactions

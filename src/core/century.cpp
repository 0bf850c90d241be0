#include "century.h"

#include "core/library_tables.h"
#include "core/record_fields.h"

namespace kelvora::core {

dbf::Status SetCentury(RunState& rs, const CenturyEditor& edit) {
    Borrow params(rs, "PARAMS");
    dbf::WorkArea& area = params.area();
    if (edit) {
        edit(area);
        const int base = static_cast<int>(numberOrZero(area, "YY_CENTURY"));
        if (base != 0 && base != 19 && base != 20) {
            rs.ui().box(QStringLiteral("y y can only be 19 or 20"),
                        QStringLiteral("Invalid century base entered"), ui::box::kOk);
            if (dbf::Status reset = area.replace("YY_CENTURY", dbf::Value::number(0)); !reset)
                return reset;
        }
    }
    const int base = static_cast<int>(numberOrZero(area, "YY_CENTURY"));
    const int rollover = static_cast<int>(numberOrZero(area, "YY_ROLLOV"));
    rs.centuryRule =
        base > 0 ? ui::centuryRule(base, rollover) : ui::CenturyRule(ui::defaultCentury);
    return {};
}

}  // namespace kelvora::core

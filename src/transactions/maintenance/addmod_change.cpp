#include "transactions/maintenance/addmod_change.h"

#include <QString>
#include <string>
#include <vector>

#include "core/library_text.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "core/run_state.h"
#include "core/unit_of_work.h"
#include "records/change_log.h"
#include "transactions/maintenance/addmod_add.h"

namespace kelvora::transactions {

namespace {

using dbf::Value;

bool same(const Value* a, const Value* b) {
    if (a == nullptr || b == nullptr) return a == b;
    if (a->type() == dbf::ValueType::Numeric || b->type() == dbf::ValueType::Numeric)
        return core::valueDecimal(a) == core::valueDecimal(b);
    if (a->type() == dbf::ValueType::Character && b->type() == dbf::ValueType::Character)
        return core::trimRight(core::valueText(a)) == core::trimRight(core::valueText(b));
    return *a == *b;
}

// The fields of the table the form changed.
std::vector<std::string> changedFields(const std::vector<dbf::ColumnInfo>& columns,
                                       const dbf::Record& opened, const dbf::Record& entered) {
    std::vector<std::string> changed;
    for (const dbf::ColumnInfo& c : columns)
        if (const Value* now = entered.find(c.name); now && !same(opened.find(c.name), now))
            changed.push_back(c.name);
    return changed;
}

}  // namespace

ChangeOutcome changeRecord(core::RunState& rs, AddModPage page, uint32_t recno,
                           const dbf::Record& opened, dbf::Record entered) {
    namespace var = core::var;
    entered.set(var::kMemo, Value::character(core::trimBoth(core::varText(entered, var::kMemo))));
    const std::string table = addModTable(page);
    const std::string changeLog = records::changeLogFile(rs);
    struct LogCloser {
        core::RunState& rs;
        const std::string& file;
        bool wasOpen;
        ~LogCloser() {
            if (!wasOpen)
                if (dbf::WorkArea* log = rs.db().areaOfTable(file))
                    (void)rs.db().close(log->number());
        }
    } closer{rs, changeLog, rs.db().areaOfTable(changeLog) != nullptr};

    bool anything = false;
    core::UnitOfWork unit(
        rs, "The change of item " + core::varText(opened, var::kItemNo) + " in " + table);
    unit.change(table, recno, [&](dbf::WorkArea& row) {
        std::vector<std::string> fields = changedFields(row.columns(), opened, entered);
        const bool qtyTyped = std::erase(fields, std::string("QTY")) > 0;
        if (qtyTyped) {
            const double stored = core::numberOf(row, "QTY");
            const bool moved = stored != core::varNumber(opened, var::kQty);
            if (!moved || core::CHECKBOX(rs.ui(),
                                         QStringLiteral("Quantity was changed meanwhile to ") +
                                             QString::number(stored) +
                                             QStringLiteral(". Save your quantity?"),
                                         QStringLiteral("YN"), 2))
                fields.push_back("QTY");
        }
        if (fields.empty()) return false;
        anything = true;
        for (const std::string& name : fields)
            core::check(row.replace(name, *entered.find(name)));
        return true;
    });
    unit.append(
        changeLog,
        records::changeLogRow(
            rs, core::varText(opened, var::kTrxNo), core::varText(opened, var::kItemNo),
            static_cast<int>(rs.db().area("LOCAL") != nullptr && !rs.db().area("LOCAL")->eof()
                                 ? core::numberOf(*rs.db().area("LOCAL"), "USER_NO")
                                 : 0),
            table + " - Change "));
    const core::UnitResult written = unit.run();
    if (written.written()) return ChangeOutcome::Written;
    if (written.outcome == core::UnitOutcome::Refused && !anything) return ChangeOutcome::Unchanged;
    return ChangeOutcome::Gone;
}

}  // namespace kelvora::transactions

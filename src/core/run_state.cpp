#include "run_state.h"

#include "core/record_variables.h"
#include "platform/dbf/expression.h"

namespace kelvora::core {

using dbf::sameName;

namespace {

// Whole numbers reach expressions exactly, like the N fields they are compared with.
dbf::Value whole(int n) {
    return dbf::Value::fromDecimal(dbf::Decimal(n));
}

}  // namespace

RunState::RunState(ui::Ui& ui, os::Clock& clock, dbf::Session& db)
    : ui_(ui), clock_(clock), db_(db) {
    declareGlobals();
    db_.setVariableResolver([this](std::string_view name) { return variable(name); });
}

void RunState::declareGlobals() {
    declareRecordVariables(vars);
    trx = TransactionState{};
    maccess = 0;
    mtitle.clear();
    thecompany.clear();
    curdate = clock_.today();
    errorcode = 0;
    brno = 1;
    brrec = {};
    brmax = 4;
    temps.clear();
    tempno = {};
    tempno2 = {};
    dbfname = {};
    const char* names[] = {"HISTORY", "MERCH", "PAWN", "LAYAWAY", "FALOG", "VENDORS"};
    for (size_t i = 0; i < 6; ++i)
        dbfname[i + 1] = names[i];
}

void RunState::endProgram(int code) {
    // The hook runs before the exception unwinds the callers.
    if (onProgramEnd) onProgramEnd(code);
    throw ProgramEnded(code);
}

// Run values are tried first, so they hide a record variable of the same name.
std::optional<dbf::Value> RunState::variable(std::string_view name) const {
    if (sameName(name, "items")) return whole(trx.items);
    if (sameName(name, "platrx")) return dbf::Value::character(trx.platrx);
    if (sameName(name, "trxtypeno")) return whole(trx.trxtypeno);
    if (sameName(name, "msetno")) return whole(trx.msetno);
    if (sameName(name, "maccess")) return whole(maccess);
    if (sameName(name, "brno")) return whole(brno);
    if (const dbf::Value* v = vars.find(name)) return *v;
    return std::nullopt;
}

}  // namespace kelvora::core

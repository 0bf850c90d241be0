#include "run_hooks.h"

namespace kelvora::core {

// Every hook is a std::function of the same size: one added to the struct must be named below.
static_assert(sizeof(RunHooks) == 32 * sizeof(RunHooks::Hook));

std::vector<std::string> emptyRunHooks(const RunHooks& h) {
    const std::pair<const char*, bool> hooks[] = {
        {"workstationSetup", !h.workstationSetup},
        {"orderTables", !h.orderTables},
        {"presetLoginUser", !h.presetLoginUser},
        {"setCentury", !h.setCentury},
        {"frequentPostCode", !h.frequentPostCode},
        {"createTrxCursor", !h.createTrxCursor},
        {"createLcTemp", !h.createLcTemp},
        {"installMenu", !h.installMenu},
        {"restoreMenu", !h.restoreMenu},
        {"startRefresh", !h.startRefresh},
        {"setskipdays", !h.setskipdays},
        {"openMainWindow", !h.openMainWindow},
        {"releaseMainWindow", !h.releaseMainWindow},
        {"openDats", !h.openDats},
        {"login", !h.login},
        {"logcheck", !h.logcheck},
        {"lgout", !h.lgout},
        {"gotop", !h.gotop},
        {"gobottom", !h.gobottom},
        {"BarcInit", !h.BarcInit},
        {"barscan", !h.barscan},
        {"debugConsole", !h.debugConsole},
        {"UDPbNo", !h.UDPbNo},
        {"logn", !h.logn},
        {"MBrefresh", !h.MBrefresh},
        {"endEventLoop", !h.endEventLoop},
        {"reptrx", !h.reptrx},
        {"yorlChart", !h.yorlChart},
        {"histDet", !h.histDet},
        {"pawnDet", !h.pawnDet},
        {"laDet", !h.laDet},
        {"videoget", !h.videoget},
    };
    std::vector<std::string> empty;
    for (const auto& [name, isEmpty] : hooks)
        if (isEmpty) empty.emplace_back(name);
    return empty;
}

}  // namespace kelvora::core

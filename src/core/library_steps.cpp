#include "library_steps.h"

#include "core/century.h"
#include "core/library_customers.h"
#include "core/library_tables.h"
#include "core/pawnbuy_number.h"
#include "core/skip_days.h"
#include "platform/os/code_page.h"
#include "platform/os/program_error.h"

namespace kelvora::core {

namespace {

// A cursor or the shop row the run cannot do without: failing to make it is unexpected.
void required(const dbf::Status& status) {
    if (!status) throw os::ProgramError(os::decodeText(status.message()));
}

}  // namespace

LibraryServices::LibraryServices(RunState& rs)
    : barcode(rs,
              [&rs] {
                  if (rs.hooks.MBrefresh) rs.hooks.MBrefresh(rs);
              }),
      errors(rs) {}

void connectLibraryHooks(RunState& rs, LibraryServices& library) {
    RunHooks& hooks = rs.hooks;
    hooks.setCentury = [](RunState& s) { required(SetCentury(s)); };
    hooks.frequentPostCode = [](RunState& s) { FrequentPostCode(s); };
    hooks.createTrxCursor = [](RunState& s) { required(CreateTrxCursor(s)); };
    hooks.createLcTemp = [](RunState& s) { required(CreateLCTemp(s)); };
    hooks.setskipdays = [](RunState& s) { required(setskipdays(s, true)); };
    hooks.gotop = [](RunState& s) { gotop(s); };
    hooks.gobottom = [](RunState& s) { gobottom(s); };
    hooks.UDPbNo = [](RunState& s) {
        auto stored = UDPbNo(s);
        if (!stored) required(stored.status());
    };
    hooks.BarcInit = [&library](RunState&) { library.barcode.BarcInit(); };
    // Reached only while "+" is still the ordinary action: the scan starts from here.
    hooks.barscan = [&library](RunState&) { library.barcode.reader().startCapture(); };
}

}  // namespace kelvora::core

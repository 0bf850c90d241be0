#include "library_steps.h"

#include "core/century.h"
#include "core/library_customers.h"
#include "core/library_tables.h"
#include "core/pawnbuy_number.h"
#include "core/skip_days.h"
#include "platform/os/program_error.h"
#include "platform/os/code_page.h"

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
                  if (rs.steps.MBrefresh) rs.steps.MBrefresh(rs);
              }),
      errors(rs) {}

void connectLibrarySteps(RunState& rs, LibraryServices& library) {
    RunHooks& steps = rs.steps;
    steps.setCentury = [](RunState& s) { required(SetCentury(s)); };
    steps.frequentPostCode = [](RunState& s) { FrequentPostCode(s); };
    steps.createTrxCursor = [](RunState& s) { required(CreateTrxCursor(s)); };
    steps.createLcTemp = [](RunState& s) { required(CreateLCTemp(s)); };
    steps.setskipdays = [](RunState& s) { required(setskipdays(s, true)); };
    steps.gotop = [](RunState& s) { gotop(s); };
    steps.gobottom = [](RunState& s) { gobottom(s); };
    steps.UDPbNo = [](RunState& s) {
        auto stored = UDPbNo(s);
        if (!stored) required(stored.status());
    };
    steps.BarcInit = [&library](RunState&) { library.barcode.BarcInit(); };
    // Reached only while "+" is still the ordinary action: the scan starts from here.
    steps.barscan = [&library](RunState&) { library.barcode.reader().startCapture(); };
}

}  // namespace kelvora::core

#pragma once
// The procedure library's part of the run: the bar-code input and the error handler live here for
// the whole run, and connectLibraryHooks hands the start-up and hot-key steps the library owns
// (century, postal code, TRX and LCTemp cursors, closed days, Ctrl+Home/End, Alt+5, bar codes).
//
// The "+" key is bound by the global hot keys as an ordinary action; BarcodeInput::install() binds
// it as the reader's capture instead, so no key typed right after the "+" can slip past the scan.
// Call it after the global hot keys are bound (and BarcInit does it again after a give-back).

#include "core/barcode.h"
#include "core/error_handler.h"
#include "core/run_state.h"

namespace kelvora::core {

struct LibraryServices {
    explicit LibraryServices(RunState& rs);

    BarcodeInput barcode;
    ErrorHandling errors;
};

void connectLibraryHooks(RunState& rs, LibraryServices& library);

}  // namespace kelvora::core

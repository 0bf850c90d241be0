#pragma once
// The bar-code scanner input of the main window. The scanner types "+", "I" and an item number or
// "T" and a transaction number, and a carriage return; "+" is bound to the reader (barscan) and
// Ctrl+F9 to BarcInit, both only when PARAMS.barcode is on. A scan that is not accepted is typed
// back as it came, then Ctrl+F9 binds "+" again.

#include <functional>

#include "core/run_state.h"
#include "platform/ui/barcode_reader.h"

namespace kelvora::core {

class BarcodeInput {
  public:
    // refreshPage: MBrefresh of the main window, after an accepted scan.
    BarcodeInput(RunState& rs, std::function<void()> refreshPage);

    // Binds "+" and Ctrl+F9 when PARAMS.barcode is on.
    void install();
    // Ctrl+F9: binds "+" to the reader again when PARAMS.barcode is on.
    void BarcInit();
    // Handles one collected scan (the reader calls it, queued).
    void barscan(const ui::Scan& scan);

    [[nodiscard]] ui::BarcodeReader& reader() { return reader_; }
    [[nodiscard]] static QKeyCombination reinitKey() {
        return QKeyCombination(Qt::ControlModifier, Qt::Key_F9);
    }

  private:
    [[nodiscard]] bool barcodeOn();
    void findItem(dbf::WorkArea& table, const QString& number);
    void findTransaction(dbf::WorkArea& table, const QString& number);

    RunState& rs_;
    std::function<void()> refreshPage_;
    ui::BarcodeReader reader_;
};

}  // namespace kelvora::core

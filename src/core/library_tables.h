#pragma once
// Table and cursor helpers of the procedure library: the record pointer (Navg, lTopBOF,
// lBottomBOF, gotop, gobottom, GoBrRec), structures and copies (ZapTable, CopyStruct,
// TransferCursor), the station's transaction cursor TRX and the loan-charge cursor LCTemp.

#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"

namespace kelvora::core {

// Remembers the selected work area and selects it again when it ends.
class SelectionKeeper {
  public:
    explicit SelectionKeeper(dbf::Session& db) : db_(db), saved_(db.selectedNumber()) {}
    ~SelectionKeeper() { (void)db_.select(saved_); }
    SelectionKeeper(const SelectionKeeper&) = delete;
    SelectionKeeper& operator=(const SelectionKeeper&) = delete;

  private:
    dbf::Session& db_;
    int saved_;
};

// A borrowed table (UseFile) for the lifetime of the object, given back (EndFile) at its end, so
// the caller's work area, order, filter and record come back however the procedure ends.
class Borrow {
  public:
    Borrow(RunState& rs, std::string_view table);
    ~Borrow();
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;

    // The table's area, on its first row when it was at the end (one-row tables such as PARAMS).
    [[nodiscard]] dbf::WorkArea& area() { return area_; }

  private:
    RunState& rs_;
    std::string table_;
    dbf::WorkArea& area_;
};

// 1: previous row, any other value: next row. Passing the first or last row leaves the pointer
// there and gives 1 (first) or -1 (last); otherwise 0.
int Navg(dbf::WorkArea& area, int direction);
// Whether the current row is the first / last in the current order and filter.
[[nodiscard]] bool lTopBOF(dbf::WorkArea& area);
[[nodiscard]] bool lBottomBOF(dbf::WorkArea& area);
// Ctrl+Home / Ctrl+End: the selected table to its first / last row, only while the main window
// is the top window.
void gotop(RunState& rs);
void gobottom(RunState& rs);
// The table of the main window's page back on its remembered record (clamped to the record
// count); an empty table or no remembered record: its top, which is then remembered.
void GoBrRec(RunState& rs);

// Empties a table or cursor without asking.
[[nodiscard]] dbf::Status ZapTable(RunState& rs, std::string_view alias);

// Creates `target` with the fields of `source`, as a cursor when kind is "C" in any case, else as
// a table in the program folder. A missing source or an existing target is reported and ends the
// program (RunState::endProgram).
[[nodiscard]] dbf::Status CopyStruct(RunState& rs, std::string_view source, std::string_view target,
                                     std::string_view kind);

// A writable cursor copy of a query result, every row `copies` times; the query closed when
// `closeQuery`; the new cursor is selected.
[[nodiscard]] dbf::Result<dbf::WorkArea*> TransferCursor(RunState& rs, std::string_view query,
                                                         std::string_view cursor, bool closeQuery,
                                                         int copies = 1);

// The 43 fields of the transaction lines, in order (the layout of TRX, TrxBak and the
// store-transfer file).
[[nodiscard]] std::vector<dbf::ColumnInfo> trxColumns();
// The item-label PawnTemp: the TRX layout with NEWPAGE L(1) in place of TAXABLE.
[[nodiscard]] std::vector<dbf::ColumnInfo> itemLabelColumns();

// Erases a TRX table left in the program folder by older versions and creates the cursor TRX.
[[nodiscard]] dbf::Status CreateTrxCursor(RunState& rs);

// The loan-charge cursor LCTemp: one row, one field LC N(12,5).
[[nodiscard]] dbf::Status CreateLCTemp(RunState& rs);
// The cursor keeps five decimals: what GetLC gives back is the amount rounded there.
[[nodiscard]] dbf::Status SaveLC(RunState& rs, const dbf::Decimal& amount);
[[nodiscard]] dbf::Decimal GetLC(RunState& rs);

}  // namespace kelvora::core

#pragma once
// The procedures of the `fees` program: one fee entry at a time moves between FEES and the one-row
// cursor FeesTemp, where the form edits it. Saves, deletions and the set-wide periods go to the
// shared table at once; the three shop-wide settings go only into the PARAMS row the caller holds
// in its pending edit.

#include <optional>
#include <string>

#include "config/fee_tables.h"
#include "platform/dbf/workarea.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::config {

// What a change of set or number put on screen.
enum class EntryChange {
    Loaded,   // a stored entry
    Started,  // a new entry, not stored ("NEW")
    Refused,  // the change would leave a gap: nothing changed
};

// Where SaveFee sends the focus after a refusal.
enum class FeeField {
    None,
    Perc1,
    DefaultMonths,
    FeeAmount,
    PeriodLength,
    DaysChoice,
    ProrateUnit
};

class FeeEditor {
  public:
    // `fees`: the borrowed FEES area (order FEESEQ, not-deleted filter on). `params`: the PARAMS
    // row of the caller's pending edit.
    FeeEditor(core::RunState& state, dbf::WorkArea& fees, dbf::WorkArea& params);

    // Creates FeesTemp with one blank row (MakeFeesTemp) and puts set 1's first markup period in
    // it, loaded when stored.
    void open();
    // Closes FeesTemp.
    void close();

    [[nodiscard]] dbf::WorkArea& temp() { return *temp_; }
    [[nodiscard]] dbf::WorkArea& fees() { return fees_; }

    // The entry on screen.
    [[nodiscard]] int set() const;
    [[nodiscard]] FeeType type() const;
    [[nodiscard]] int number() const;
    [[nodiscard]] int key() const;

    // Whether a not-deleted row has this key.
    [[nodiscard]] bool stored(int key);

    // Loads the not-deleted row of `key` (default: the entry's key) into FeesTemp; false when
    // there is none (nothing changes).
    bool GetFee(std::optional<int> key = std::nullopt);
    // A blank new entry of that type and number, keeping the set and its six periods.
    void GetNewFee(FeeType type, int number);
    // When changed: the six set-wide periods of FeesTemp into every not-deleted row of the set.
    void SaveDefMatRen(bool changed);
    EntryChange SETNOCV(int set);
    EntryChange FeeNoC(int number);
    // On: the category chooser, its code into item_cat and its description into fee_desc (both
    // empty when nothing is chosen). Off: both emptied and per_unit cleared.
    void CatSpcfc(bool on);
    // 1: SaveFee, false. 2: Delete; true when the entry on screen is new afterwards.
    bool DelSave(int what);
    // 1 saved; -1 to -5 refused (see refusedFocus()).
    int SaveFee();
    [[nodiscard]] FeeField refusedFocus() const { return focus_; }
    // The sample-schedule notice, when PARAMS.demo is set.
    void DemoFeeNotice();

    // The shop-wide settings, in the pending PARAMS edit.
    [[nodiscard]] int graceDays() const;
    void setGraceDays(int days);
    [[nodiscard]] bool paramsBit(int bit) const;
    // The PARAMS row of the pending edit, for the closed-weekdays screen.
    [[nodiscard]] dbf::WorkArea& params() { return params_; }
    void setParamsBit(int bit, bool on);

  private:
    void MakeFeesTemp();
    void blankTemp(bool keepPeriods);
    void startEntry(int set, FeeType type, int number);
    // The FEES fields of FeesTemp, as assignments for a FEES row.
    [[nodiscard]] std::vector<dbf::FieldAssignment> entryFields() const;
    void writeEntry();
    void refuse(FeeField focus, const char* message, bool beep);

    core::RunState& state_;
    dbf::WorkArea& fees_;
    dbf::WorkArea& params_;
    dbf::WorkArea* temp_ = nullptr;
    size_t feesFieldCount_ = 0;
    FeeField focus_ = FeeField::None;
};

}  // namespace kelvora::config

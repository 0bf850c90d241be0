#include "pawnbuy_number.h"

#include "core/library_tables.h"
#include "core/lock_waiting.h"
#include "core/record_fields.h"
#include "platform/ui/hot_keys.h"

namespace kelvora::core {

namespace {

class SavedBindings {
  public:
    explicit SavedBindings(ui::HotKeys& keys) : keys_(keys) {
        keys_.push();
        keys_.clearAll();
    }
    ~SavedBindings() { keys_.pop(); }
    SavedBindings(const SavedBindings&) = delete;
    SavedBindings& operator=(const SavedBindings&) = delete;

  private:
    ui::HotKeys& keys_;
};

}  // namespace

dbf::Result<bool> UDPbNo(RunState& rs) {
    Borrow params(rs, "PARAMS");
    dbf::WorkArea& area = params.area();
    SavedBindings saved(rs.ui().hotKeys());
    // No lock while the window waits for the person: read, ask, then lock, read again and write,
    // asking again when another station moved the number meanwhile.
    if (dbf::Status fresh = area.refresh(); !fresh) return fresh;
    auto current = static_cast<qlonglong>(numberOrZero(area, "PAWNBUY_NO"));
    for (;;) {
        const auto typed =
            rs.ui().inputBoxTabSaves(QStringLiteral("Enter next No. - TAB to save, ESC to exit"),
                                     QStringLiteral("Pawnbuy_no"), QString::number(current));
        if (!typed) return false;
        bool number = false;
        const qlonglong next = typed->trimmed().toLongLong(&number);
        if (!number || next < 0 || next == current) return false;
        if (dbf::Status locked = lockRowWaiting(rs, area); !locked) return locked;
        const uint32_t row = area.recno();
        dbf::Status written = area.refresh();
        const auto now = static_cast<qlonglong>(numberOrZero(area, "PAWNBUY_NO"));
        if (written && now != current) {  // moved meanwhile: show the number as it is now
            area.unlockRecord(row);
            current = now;
            continue;
        }
        if (written)
            written = area.replace("PAWNBUY_NO", dbf::Value::number(static_cast<double>(next)));
        area.unlockRecord(row);
        if (!written) return written;
        return true;
    }
}

}  // namespace kelvora::core

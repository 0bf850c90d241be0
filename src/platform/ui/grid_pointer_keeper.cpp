#include "platform/ui/grid_pointer_keeper.h"

namespace kelvora::ui {

PointerKeeper::PointerKeeper(dbf::Session& session, dbf::WorkArea& area) noexcept
    : session_(session),
      area_(area),
      selected_(session.selectedNumber()),
      recno_(area.recno()),
      eof_(area.eof()),
      bof_(area.bof()) {}

PointerKeeper::~PointerKeeper() {
    // Each branch recreates the saved state the only way navigation allows; failures leave the
    // pointer where the walk left it, which is all that can be done from a destructor.
    if (area_.recno() != recno_ || area_.eof() != eof_ || area_.bof() != bof_) {
        if (eof_ && bof_) {
            (void)area_.goTop();  // nothing shown: top gives EOF and BOF
        } else if (eof_) {
            if (area_.goBottom()) (void)area_.skip(1);
        } else if (area_.goTo(recno_) && bof_) {
            (void)area_.skip(-1);  // BOF sits on the first shown row
        }
    }
    if (session_.selectedNumber() != selected_) (void)session_.select(selected_);
}

}  // namespace kelvora::ui

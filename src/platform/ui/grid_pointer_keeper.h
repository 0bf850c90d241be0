#pragma once
// Saves a work area's record pointer and the session's selected area and puts both back: the grid
// walks the area's navigation (so the area's filter, order and deleted switch decide the rows) from
// timers and paint events that can fire in the middle of running code.

#include "platform/dbf/session.h"

namespace kelvora::ui {

class PointerKeeper {
  public:
    PointerKeeper(dbf::Session& session, dbf::WorkArea& area) noexcept;
    ~PointerKeeper();
    PointerKeeper(const PointerKeeper&) = delete;
    PointerKeeper& operator=(const PointerKeeper&) = delete;

  private:
    dbf::Session& session_;
    dbf::WorkArea& area_;
    int selected_;
    uint32_t recno_;
    bool eof_;
    bool bof_;
};

}  // namespace kelvora::ui

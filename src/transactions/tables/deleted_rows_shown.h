#pragma once
// Deleted rows shown for a while: struck-out lines are deleted rows, and the walks over a
// transaction's lines must see them.

#include "platform/dbf/session.h"

namespace kelvora::transactions {

// Shows deleted rows for as long as it lives (struck-out lines are deleted rows).
class DeletedRowsShown {
  public:
    explicit DeletedRowsShown(dbf::Session& db) : db_(db), was_(db.settings().hideDeleted) {
        db_.settings().hideDeleted = false;
    }
    ~DeletedRowsShown() { db_.settings().hideDeleted = was_; }
    DeletedRowsShown(const DeletedRowsShown&) = delete;
    DeletedRowsShown& operator=(const DeletedRowsShown&) = delete;

  private:
    dbf::Session& db_;
    bool was_;
};

}  // namespace kelvora::transactions

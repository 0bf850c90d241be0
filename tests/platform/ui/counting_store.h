/*
 * Wraps a row store behind the same interface and hands every call on to it, adding one to a
 * counter for each row read. A test gives the wrapper to the code it measures, sets the counter to
 * zero before the step of interest and looks at it afterwards. Results and errors come back from
 * the inner store unchanged.
 */
#pragma once
// A row store that counts the rows read through it, so a test (or the grid bench) can prove a grid
// read only what it showed.

#include <memory>

#include "platform/dbf/row_store.h"

namespace kelvora::ui::test {

// Forwards to the real store; counts read().
class CountingStore final : public dbf::RowStore {
  public:
    // Takes over ownership of the inner store, which must not be null because the calls below go
    // through it.
    explicit CountingStore(std::unique_ptr<dbf::RowStore> inner) : inner_(std::move(inner)) {}
    [[nodiscard]] int reads() const noexcept { return reads_; }
    void resetReads() noexcept { reads_ = 0; }

    const std::vector<dbf::ColumnInfo>& columns() const override { return inner_->columns(); }
    dbf::Result<uint32_t> recordCount() override { return inner_->recordCount(); }
    dbf::Status read(uint32_t recno, dbf::Row& out) override {
        // Counted before the call, so a read that fails counts too, and the same row read twice
        // counts twice.
        ++reads_;
        return inner_->read(recno, out);
    }
    dbf::Status write(uint32_t recno, const dbf::Row& row,
                      const std::vector<bool>& changed) override {
        return inner_->write(recno, row, changed);
    }
    dbf::Result<uint32_t> append(const dbf::Row& row) override { return inner_->append(row); }
    dbf::Status setDeleted(uint32_t recno, bool deleted) override {
        return inner_->setDeleted(recno, deleted);
    }
    dbf::Status lockRecord(uint32_t recno, dbf::LockWait wait) override {
        return inner_->lockRecord(recno, wait);
    }
    void unlockRecord(uint32_t recno) override { inner_->unlockRecord(recno); }
    dbf::Status lockFile(dbf::LockWait wait) override { return inner_->lockFile(wait); }
    void unlockFile() override { inner_->unlockFile(); }
    bool shared() const override { return inner_->shared(); }
    dbf::Status zap() override { return inner_->zap(); }
    dbf::Status pack() override { return inner_->pack(); }
    dbf::Status flush() override { return inner_->flush(); }
    std::vector<dbf::TagInfo> tags() const override { return inner_->tags(); }
    // This is the inner store's own pointer. Calls made on it do not pass through this wrapper and
    // leave the counter alone.
    dbf::Order* findOrder(std::string_view name) override { return inner_->findOrder(name); }
    bool hasIndex() const override { return inner_->hasIndex(); }
    dbf::Status createTag(const dbf::TagInfo& tag) override { return inner_->createTag(tag); }
    dbf::Status reindex() override { return inner_->reindex(); }
    const std::string& path() const override { return inner_->path(); }

  private:
    std::unique_ptr<dbf::RowStore> inner_;
    // A plain int without a lock, so reading and counting belong on one thread.
    int reads_ = 0;
};

}  // namespace kelvora::ui::test

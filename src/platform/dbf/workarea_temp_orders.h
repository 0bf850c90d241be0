#pragma once
// Temporary orders of a work area: standalone temporary indexes held in memory instead of files.
// They are built from the rows when made, kept in step with every change made through the work
// area, and gone when the area closes, so nothing is left behind. Changes other stations make are
// not followed; rebuild (or make the order again) to see them.
//
// TrackedStore wraps a work area's RowStore: it forwards everything and keeps the temporary orders
// in step with the writes that pass through it. findOrder() finds temporary orders first.

#include <memory>

#include "platform/dbf/cursor_store.h"

namespace kelvora::dbf {

class TrackedStore final : public RowStore {
  public:
    TrackedStore(std::unique_ptr<RowStore> inner, const ExpressionCompiler* const* compiler)
        : inner_(std::move(inner)), compiler_(compiler) {}

    [[nodiscard]] RowStore& inner() noexcept { return *inner_; }
    // Builds (or rebuilds, when the name is taken) a temporary order from the current rows.
    [[nodiscard]] Status addTemporaryOrder(const TagInfo& tag);
    bool dropTemporaryOrder(std::string_view name);

    [[nodiscard]] const std::vector<ColumnInfo>& columns() const override {
        return inner_->columns();
    }
    [[nodiscard]] Result<uint32_t> recordCount() override { return inner_->recordCount(); }
    [[nodiscard]] Status read(uint32_t recno, Row& out) override {
        return inner_->read(recno, out);
    }
    [[nodiscard]] Status write(uint32_t recno, const Row& row,
                               const std::vector<bool>& changed) override;
    [[nodiscard]] Result<uint32_t> append(const Row& row) override;
    [[nodiscard]] Result<uint32_t> appendGiven(const Row& row,
                                               const std::vector<bool>& given) override;
    [[nodiscard]] Status setDeleted(uint32_t recno, bool deleted) override;
    [[nodiscard]] Status lockRecord(uint32_t recno, LockWait wait) override {
        return inner_->lockRecord(recno, wait);
    }
    void unlockRecord(uint32_t recno) override { inner_->unlockRecord(recno); }
    [[nodiscard]] Status lockFile(LockWait wait) override { return inner_->lockFile(wait); }
    void unlockFile() override { inner_->unlockFile(); }
    [[nodiscard]] bool shared() const override { return inner_->shared(); }
    [[nodiscard]] Status zap() override;
    [[nodiscard]] Status pack() override;
    [[nodiscard]] Status flush() override { return inner_->flush(); }
    [[nodiscard]] std::vector<TagInfo> tags() const override { return inner_->tags(); }
    [[nodiscard]] Order* findOrder(std::string_view name) override;
    [[nodiscard]] bool hasIndex() const override { return inner_->hasIndex(); }
    [[nodiscard]] Status createTag(const TagInfo& tag) override { return inner_->createTag(tag); }
    [[nodiscard]] Status reindex() override;
    [[nodiscard]] Result<Bytes> emptyIndexImage() override { return inner_->emptyIndexImage(); }
    [[nodiscard]] Result<Bytes> storedBytes(uint32_t recno, size_t column) override {
        return inner_->storedBytes(recno, column);
    }
    [[nodiscard]] const std::string& path() const override { return inner_->path(); }

  private:
    // Brings every temporary order up to date with row `recno` after a write; `before` is the
    // row's image before it (nullptr for an append).
    [[nodiscard]] Status track(uint32_t recno, const Row* before);
    [[nodiscard]] Status rebuildAll();

    std::unique_ptr<RowStore> inner_;
    const ExpressionCompiler* const* compiler_;  // the session's, read when an order is made
    std::vector<std::unique_ptr<MemoryOrder>> orders_;
};

class Table;
class WorkArea;

// The table file a work area reads and writes through, seen past its temporary orders; null for a
// cursor or any store that is no file.
[[nodiscard]] Table* fileTableOf(WorkArea& area);

}  // namespace kelvora::dbf

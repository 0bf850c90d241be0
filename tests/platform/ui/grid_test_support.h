#pragma once
// Tables for the grid tests: made quickly with the Table API in a temporary folder, and a row store
// that counts the rows read through it, so a test can prove a grid read only what it showed.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/dbf/field_codec.h"
#include "platform/dbf/session.h"
#include "platform/dbf/session_open.h"
#include "platform/dbf/table.h"

namespace kelvora::ui::test {

// Forwards to the real store; counts read().
class CountingStore final : public dbf::RowStore {
  public:
    explicit CountingStore(std::unique_ptr<dbf::RowStore> inner) : inner_(std::move(inner)) {}
    [[nodiscard]] int reads() const noexcept { return reads_; }
    void resetReads() noexcept { reads_ = 0; }

    const std::vector<dbf::ColumnInfo>& columns() const override { return inner_->columns(); }
    dbf::Result<uint32_t> recordCount() override { return inner_->recordCount(); }
    dbf::Status read(uint32_t recno, dbf::Row& out) override {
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
    dbf::Order* findOrder(std::string_view name) override { return inner_->findOrder(name); }
    bool hasIndex() const override { return inner_->hasIndex(); }
    dbf::Status createTag(const dbf::TagInfo& tag) override { return inner_->createTag(tag); }
    dbf::Status reindex() override { return inner_->reindex(); }
    const std::string& path() const override { return inner_->path(); }

  private:
    std::unique_ptr<dbf::RowStore> inner_;
    int reads_ = 0;
};

// ITEMS: NAME C(10) "N0000001".. in a scrambled order, AMOUNT N(8,2) = row % 100, ACTIVE L (even
// rows), with tags NAME and AMOUNT when `tags`.
inline void makeItems(const std::string& folder, uint32_t rows, bool tags) {
    {
        auto t = dbf::Table::create(
            folder + "/ITEMS",
            {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"ACTIVE", 'L', 1, 0}});
        ASSERT_TRUE(t.ok()) << t.status().message();
        const dbf::TableHeader& h = t->header();
        std::string record = t->blankRecord();
        for (uint32_t r = 1; r <= rows; ++r) {
            // A scrambled name so the NAME order differs from record order.
            const uint32_t k = (r * 7919u) % 1000003u;
            const std::string name = "N" + std::to_string(1000000 + k).substr(1);
            ASSERT_TRUE(setFieldValue(h, h.fields[0], record.data(), dbf::Value::character(name)));
            ASSERT_TRUE(setFieldValue(h, h.fields[1], record.data(), dbf::Value::number(r % 100)));
            ASSERT_TRUE(
                setFieldValue(h, h.fields[2], record.data(), dbf::Value::logical(r % 2 == 0)));
            ASSERT_TRUE(t->appendRecord(record.data()).ok());
        }
        ASSERT_TRUE(t->close());
    }
    if (!tags) return;
    dbf::Session session({folder});
    auto a = session.open("ITEMS", {"", true, 0});
    ASSERT_TRUE(a.ok()) << a.status().message();
    ASSERT_TRUE((*a)->store().createTag({"NAME", "NAME", "", false, false}));
    ASSERT_TRUE((*a)->store().createTag({"AMOUNT", "AMOUNT", "", false, false}));
    ASSERT_TRUE(session.closeAll());
}

// A shared work area over ITEMS whose row reads are counted (kept outside the session's areas).
struct CountedArea {
    CountingStore* store = nullptr;
    std::unique_ptr<dbf::WorkArea> area;
};

inline CountedArea openCounted(dbf::Session& session, const std::string& folder) {
    CountedArea out;
    auto inner = dbf::openTableStore(folder + "/ITEMS.DBF", false, session.settings());
    EXPECT_TRUE(inner.ok()) << inner.status().message();
    if (!inner.ok()) return out;
    auto counting = std::make_unique<CountingStore>(std::move(*inner));
    out.store = counting.get();
    out.area = std::make_unique<dbf::WorkArea>(session.settings(), 900, "ITEMS",
                                               std::move(counting), false);
    EXPECT_TRUE(out.area->goTop());
    return out;
}

}  // namespace kelvora::ui::test

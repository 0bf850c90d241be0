#pragma once
// Tables for the grid tests, made quickly with the Table API in a temporary folder, and work areas
// over them whose row reads are counted.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "counting_store.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/session.h"
#include "platform/dbf/session_open.h"
#include "platform/dbf/table.h"

namespace kelvora::ui::test {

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

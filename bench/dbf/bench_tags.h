#pragma once
// The six tags of the BENCH table's structural index: their definitions, and a check of every tag
// (count, order, seeks) against keys computed from the recipe without the expression engine.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbf/index_binding.h"
#include "platform/dbf/session.h"

namespace kelvora::bench {

// ITEM_NO, HIST1, DATE, AMOUNT, DESC0, VOIDS, in stored order.
[[nodiscard]] const std::vector<dbf::TagInfo>& benchTags();

// An expression compiler that outlives the bindings made with it.
class BenchCompiler {
  public:
    BenchCompiler();
    ~BenchCompiler();
    [[nodiscard]] const dbf::ExpressionCompiler* get() const noexcept { return compiler_.get(); }

  private:
    dbf::Session session_;
    std::unique_ptr<dbf::ExpressionCompiler> compiler_;
};

using Report = std::function<void(const std::string&)>;

// Walks every tag of `binding` in order and seeks a sample of keys, comparing with the recipe's
// keys for `rows` rows. Problems go to `report`.
void verifyTags(dbf::IndexBinding& binding, int64_t rows, const Report& report);

}  // namespace kelvora::bench

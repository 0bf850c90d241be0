#pragma once
// Taking the stock of an accepted goods-out line from its source row (MERCH for a sale or new
// layaway, LAYAWAY for a layaway sale): under the row's record lock, after a fresh read, so the
// stock never goes below 0 whatever the other stations do. A row holding less than the line asks
// whether to go on with what is left.

#include <cstdint>
#include <string_view>

#include "core/run_state.h"
#include "transactions/goods_out/goods_out_amounts.h"

namespace kelvora::transactions {

enum class StockTaken { Taken, Dropped };

// Takes a.qty from row `recno` of `alias`. Dropped ("Sorry! All Gone", or the smaller quantity
// declined): the row is as it was. Taken with a smaller quantity: `a` is scaled to it.
[[nodiscard]] StockTaken takeStock(core::RunState& rs, std::string_view alias, uint32_t recno,
                                   GoodsOutAmounts& a);

}  // namespace kelvora::transactions

#pragma once
// The bill's charges from the shop's fee schedules: GetFC, the slots alone, GetCurr and the loan
// dates of the fee set in use.

#include "transactions/bills/bill_charges.h"

namespace kelvora::transactions {

class ShopBillCharges final : public BillCharges {
  public:
    void GetFC(core::RunState& rs, int cond, const dbf::Decimal& subtotal,
               const BillChargeSpan& span, BillSlots& out, const dbf::Decimal& addToTotal) override;
    void fillSlots(core::RunState& rs, const dbf::Decimal& subtotal, int days, BillSlots& out,
                   const dbf::Decimal& addToTotal) override;
    int GetCurr(core::RunState& rs, const dbf::Decimal& subtotal, const std::string& type, int cond,
                BillSlots* out) override;
    [[nodiscard]] dbf::Date DefDate(core::RunState& rs, dbf::Date start) override;
    [[nodiscard]] dbf::Date MatDate(core::RunState& rs, dbf::Date start) override;
    [[nodiscard]] dbf::Date RenDate(core::RunState& rs, dbf::Date start) override;
};

}  // namespace kelvora::transactions

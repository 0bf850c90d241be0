#pragma once
// Customer/vendor numbers (VENDORS.vend_no, and cust_no / vend_no wherever a row names a party):
// 2 to 99 are house and store accounts, 100 and up people and firms; 0 names nobody (the cust_no of
// Buy, Pawn, Paymt, Scrap, Confis and Delinq rows).

namespace kelvora::records {

inline constexpr int kFirstHouseAccount = 2;
inline constexpr int kLastHouseAccount = 99;
inline constexpr int kFirstPerson = 100;

enum class CustomerKind {
    Nobody,        // 0
    HouseAccount,  // 2 to 99
    Person,        // 100 and up
    Invalid,       // 1, negative, or not a whole number
};

[[nodiscard]] CustomerKind classifyCustomerNo(double number) noexcept;
[[nodiscard]] bool isHouseAccount(double number) noexcept;
// Activity counters are kept for people only; house and store accounts never have them changed.
[[nodiscard]] bool keepsActivity(double number) noexcept;

}  // namespace kelvora::records

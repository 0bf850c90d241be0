#pragma once
// The names of the record variables (rs.vars) the forms and procedures share. Most mirror a field
// of the transaction's or the customer's row, so a variable and its field carry the same name and
// gather/load copy between them; the names are matched without regard to case.

#include <string_view>

namespace kelvora::core::var {

// The transaction: its kind, its number, its lines and the users entering them.
inline constexpr std::string_view kTrxType = "trx_type";
inline constexpr std::string_view kTrxNo = "trx_no";
inline constexpr std::string_view kTrxCount = "trx_count";
inline constexpr std::string_view kRecno = "recno";  // the line's row number in its table
inline constexpr std::string_view kSpecProc = "spec_proc";
inline constexpr std::string_view kUserNo = "user_no";
inline constexpr std::string_view kUserNo0 = "user_no0";

// The parties: the seller or pledger (vend_no), the buyer (cust_no) and the one chosen on a form.
inline constexpr std::string_view kVendNo = "vend_no";
inline constexpr std::string_view kCustNo = "cust_no";
inline constexpr std::string_view kCusvenNo = "cusven_no";
inline constexpr std::string_view kVendorName = "vendorname";
inline constexpr std::string_view kCustName = "custname";

// The customer's row.
inline constexpr std::string_view kFname = "fname";
inline constexpr std::string_view kMi = "mi";
inline constexpr std::string_view kLname = "lname";
inline constexpr std::string_view kCompany = "company";
inline constexpr std::string_view kPhoneNo1 = "phone_no1";
inline constexpr std::string_view kPhoneNo2 = "phone_no2";
inline constexpr std::string_view kAddress1 = "address1";
inline constexpr std::string_view kAddress2 = "address2";
inline constexpr std::string_view kCity = "city";
inline constexpr std::string_view kStateProv = "state_prov";
inline constexpr std::string_view kPostalZip = "postal_zip";
inline constexpr std::string_view kId1 = "id1";
inline constexpr std::string_view kId2 = "id2";
inline constexpr std::string_view kDob = "dob";
inline constexpr std::string_view kBPlace = "b_place";
inline constexpr std::string_view kSex = "sex";
inline constexpr std::string_view kHeight = "height";
inline constexpr std::string_view kWeight = "weight";
inline constexpr std::string_view kHairClr = "hair_clr";
inline constexpr std::string_view kEyeClr = "eye_clr";
inline constexpr std::string_view kRace = "race";
inline constexpr std::string_view kMarks = "marks";
inline constexpr std::string_view kFfl = "ffl";
inline constexpr std::string_view kVendNotes = "vend_notes";

// The item.
inline constexpr std::string_view kItemNo = "item_no";
inline constexpr std::string_view kCategory = "category";
inline constexpr std::string_view kDesc0 = "desc0";
inline constexpr std::string_view kMemo = "memo";
inline constexpr std::string_view kUnit = "unit";
inline constexpr std::string_view kLocation = "location";
inline constexpr std::string_view kSn = "sn";
inline constexpr std::string_view kMn = "mn";
inline constexpr std::string_view kBrand = "brand";
inline constexpr std::string_view kImporter = "importer";
inline constexpr std::string_view kQty = "qty";
inline constexpr std::string_view kTaxable = "taxable";

// Amounts: each "_ea" is per piece, its partner the line's total.
inline constexpr std::string_view kCostEa = "cost_ea";
inline constexpr std::string_view kCost = "cost";
inline constexpr std::string_view kPriceEa = "price_ea";
inline constexpr std::string_view kPrice = "price";
inline constexpr std::string_view kRetailEa = "retail_ea";
inline constexpr std::string_view kRetail = "retail";
inline constexpr std::string_view kMinimumEa = "minimum_ea";
inline constexpr std::string_view kMinimum = "minimum";
inline constexpr std::string_view kPrincipal = "principal";
inline constexpr std::string_view kAmount = "amount";
inline constexpr std::string_view kDeposit = "deposit";
inline constexpr std::string_view kAmtDue = "amtdue";
inline constexpr std::string_view kPriorAmt = "prioramt";
inline constexpr std::string_view kTax = "tax";
inline constexpr std::string_view kTrxVal = "trxval";

// Dates.
inline constexpr std::string_view kDate = "date";
inline constexpr std::string_view kADate = "a_date";  // the day the goods came in
inline constexpr std::string_view kDueDate = "duedate";
inline constexpr std::string_view kPrevDdate = "prev_ddate";  // the due date before this line
inline constexpr std::string_view kPrevDate = "prev_date";

}  // namespace kelvora::core::var

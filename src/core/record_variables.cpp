#include "core/record_variables.h"

#include <string_view>

#include "core/record_variable_names.h"

namespace kelvora::core {

void declareRecordVariables(dbf::Record& vars) {
    vars = dbf::Record{};
    for (std::string_view name :
         {var::kTrxType,  var::kCustName,  var::kPhoneNo1, var::kVendorName, var::kItemNo,
          var::kCategory, var::kDesc0,     var::kFname,    var::kMi,         var::kLname,
          var::kCompany,  var::kVendNotes, var::kUnit,     var::kLocation,   var::kSn,
          var::kMn,       var::kBrand,     var::kSpecProc, var::kImporter,   var::kTrxNo})
        vars.set(name, dbf::Value::character(""));
    for (std::string_view name :
         {var::kTrxCount,  var::kCustNo,  var::kAmount, var::kVendNo,   var::kCusvenNo,
          var::kQty,       var::kDeposit, var::kAmtDue, var::kCostEa,   var::kCost,
          var::kPrincipal, var::kPriceEa, var::kPrice,  var::kRetailEa, var::kRetail,
          var::kMinimumEa, var::kMinimum, var::kUserNo, var::kUserNo0,  var::kRecno,
          var::kTax,       var::kTrxVal})
        vars.set(name, dbf::Value::fromDecimal(dbf::Decimal()));
    for (std::string_view name : {var::kPrevDdate, var::kDate, var::kADate, var::kDueDate})
        vars.set(name, dbf::Value::date({}));
    vars.set(var::kTaxable, dbf::Value::logical(true));
}

}  // namespace kelvora::core

/*
 * Resets a caller's record to one fixed set of variables, each given a start value that also sets
 * its type: texts, numbers, dates and one logical.
 */
#include "core/record_variables.h"

namespace kelvora::core {

void declareRecordVariables(dbf::Record& vars) {
    // Assigning a new record first drops variables an earlier entry added, so none outside these
    // lists survive.
    vars = dbf::Record{};
    for (const char* name :
         {"trx_type", "custname", "phone_no1", "vendorname", "item_no",    "category", "desc0",
          "fname",    "mi",       "lname",     "company",    "vend_notes", "unit",     "location",
          "sn",       "mn",       "brand",     "spec_proc",  "importer",   "trx_no"})
        vars.set(name, dbf::Value::character(""));
    // Zero is stored as a Decimal, so amounts start exact rather than as binary doubles.
    for (const char* name :
         {"trx_count", "cust_no",   "amount",  "vend_no",    "cusven_no", "qty",
          "deposit",   "amtdue",    "cost_ea", "cost",       "principal", "price_ea",
          "price",     "retail_ea", "retail",  "minimum_ea", "minimum",   "user_no",
          "user_no0",  "recno",     "tax",     "trxval"})
        vars.set(name, dbf::Value::fromDecimal(dbf::Decimal()));
    for (const char* name : {"prev_ddate", "date", "a_date", "duedate"})
        vars.set(name, dbf::Value::date({}));
    vars.set("taxable", dbf::Value::logical(true));
}

}  // namespace kelvora::core

/*
 * Defines the TRXPARAM table and supplies the texts it starts with. registerPrintTextTables hands
 * the table's layout to the catalog, while fillFirstPrintTexts writes the first rows into a table
 * file that must already exist in the folder. Those rows are built in memory by firstTexts, which
 * joins literal lines into customer blocks, summaries and the two code guides. The field names in
 * the layout and in the fill step have to stay the same, and the row keys must keep the
 * six-character padded form that trxparamKey produces.
 */
#include "config/trxparam_table.h"

#include <vector>

namespace kelvora::config {

namespace {

using dbf::Value;

constexpr const char* kEol = "\r\n";

// One row before it is written. The key and title point at string literals and need no owner; the
// two formats are strings because they are joined at run time.
struct FirstTexts {
    const char* key;
    const char* title;     // trxname from its second character (the first is a blank frame)
    std::string customer;  // title_str
    std::string summary;   // bvalue_str
};

// Joins the parts with CR LF between them and none after the last, so {"Tax: _SC09_", "Total:
// _SC05_"} becomes two lines without a trailing break. The break depends on text already being
// there, so an empty part at the start leaves no blank line, while an empty part further on does.
std::string lines(std::initializer_list<const char*> parts) {
    std::string text;
    for (const char* part : parts) {
        if (!text.empty()) text += kEol;
        text += part;
    }
    return text;
}

// The blocks the first texts share. Each code ends its line: a value longer than its code then
// makes the line longer instead of overwriting what follows it.
std::string partyBlock() {
    // By the customer guide, _30_ stands for the address lines plus city, state and postal code,
    // so this one line covers the whole address.
    return lines({"_27_", "_30_", "Phone: _12_", "Customer No.: _02_"});
}
// The longer block, with identification and physical description, used by the rows for Buy, Pawn,
// Paymt, Redeem and PrPmt; the other billed types and the standard row take partyBlock.
std::string pledgorBlock() {
    return lines({"_29_:", "_27_", "_30_", "Customer No.: _02_", "ID: _14_", "DOB: _16_",
                  "Height: _20_", "Weight: _21_", "Hair: _22_", "Eyes: _23_", "Sex: _18_",
                  "Race: _19_", "Marks: _24_"});
}

// Stored as the customer format of the "X-defs" row. It is explanatory text: listing a code here
// does not define it, and an edit reaches only tables filled afterwards.
std::string customerGuide() {
    return lines({"Customer data codes:",
                  "_01_ first field of the customer row, as stored",
                  "_02_ customer number",
                  "_03_ last name",
                  "_04_ first name",
                  "_05_ middle initial",
                  "_06_ company",
                  "_07_ address line 1",
                  "_08_ address line 2",
                  "_09_ city",
                  "_10_ state",
                  "_11_ postal code",
                  "_12_ phone 1",
                  "_13_ phone 2",
                  "_14_ identification 1",
                  "_15_ identification 2",
                  "_16_ date of birth",
                  "_17_ birthplace",
                  "_18_ sex",
                  "_19_ race",
                  "_20_ height as 5'11\"",
                  "_21_ weight",
                  "_22_ hair colour",
                  "_23_ eye colour",
                  "_24_ marks",
                  "_25_ height as a number (5.11)",
                  "_26_ last name, first name middle initial",
                  "_27_ first name middle initial last name",
                  "_28_ city, state postal code",
                  "_29_ customer title (Pawn, Paymt, Redeem, Buy)",
                  "_30_ address lines, city, state postal code"});
}

// Stored as the summary format of the "X-defs" row. The letters give the point in time and the
// number the slot: slot 05 is the total, so on a pawn _SM05_ is the total at maturity and _SD05_
// the total at the default date. Several slots change meaning with the type; _SC08_ is the deposit
// for LayAw but the payment for LaPmt.
std::string summaryGuide() {
    return lines(
        {"Summary codes (slots of 8 characters):", "_SC01_ subtotal (every type)",
         "_SC02_ to _SC05_, _SC10_ to _SC15_ current charges (Paymt, Redeem):",
         "   02 charge, 03 charge %, 04 yearly %, 05 total, 10 subtotal + charge,",
         "   11 charge + fees, 12 yearly % with fees, 13 subtotal + fees,",
         "   14 monthly rate x 12, 15 the same with fees",
         "_SC05_ total with tax (Sale, Refund, LaSale)",
         "_SC06_ deposits (LaSale), deposits before (LaPmt), prior amounts (Paymt, Redeem)",
         "_SC07_ balance (LaSale, LayAw, LaPmt), paid ahead (Paymt)",
         "_SC08_ deposit (LayAw), payment (LaPmt, PrPmt), charge + fees (Paymt)",
         "_SC09_ tax (Sale, Refund, LaSale, Redeem), principal after (PrPmt)",
         "_SD02_ to _SD15_ the same slots to the default date (Pawn)",
         "_SD06_ default date (Pawn), due date (LayAw, LaPmt, Paymt)",
         "_SM02_ to _SM15_ the same slots to the maturity date (Pawn, Paymt)",
         "_SM06_ maturity date (Pawn), new maturity date (Paymt)",
         "_FC01_ to _FC09_ current fees by number, _FC10_ fee total (Paymt, Redeem)",
         "_FD01_ to _FD10_ fees to the default date (Pawn)",
         "_FM01_ to _FM10_ fees to the maturity date (Pawn, Paymt)",
         "_FM01-03_ (9 characters) the sum of fees 1 to 3; also _FCnn-nn_"});
}

// Ten billed types in the order of kBilledTypeRows, then the standard row and the definitions row.
// Keys are typed already padded to six characters because the fill step writes them as they stand.
// A title gets a blank put before it and must end by position 29 of the name field, which leaves
// it 28 characters.
std::vector<FirstTexts> firstTexts() {
    return {
        {"Sale  ", "SALES INVOICE", partyBlock(),
         lines({"Subtotal: _SC01_", "Tax: _SC09_", "Total: _SC05_"})},
        {"Buy   ", "PURCHASE", pledgorBlock(), lines({"Total paid to seller: _SC01_"})},
        {"LayAw ", "LAYAWAY", partyBlock(),
         lines({"Price: _SC01_", "Deposit: _SC08_", "Balance: _SC07_", "Due date: _SD06_"})},
        {"LaPmt ", "LAYAWAY PAYMENT", partyBlock(),
         lines({"Price: _SC01_", "Paid earlier: _SC06_", "Payment: _SC08_", "Balance: _SC07_",
                "Due date: _SD06_"})},
        {"Pawn  ", "PAWN TICKET", pledgorBlock(),
         lines({"Loan amount: _SC01_", "Charge to maturity: _SM02_", "Charge rate %: _SM03_",
                "Fees to maturity: _FM10_", "Yearly rate %: _SM12_", "Maturity date: _SM06_",
                "Amount due at maturity: _SM05_", "Default date: _SD06_",
                "Amount due at default date: _SD05_"})},
        {"Paymt ", "PAWN PAYMENT", pledgorBlock(),
         lines({"Loan amount: _SC01_", "Charge: _SC02_", "Fees: _FC10_", "Prior amounts: _SC06_",
                "Paid ahead: _SC07_", "Paid now: _SC08_", "Next maturity date: _SM06_",
                "Amount due then: _SM05_", "Due date: _SD06_"})},
        {"Redeem", "PAWN REDEMPTION", pledgorBlock(),
         lines({"Loan amount: _SC01_", "Charge: _SC02_", "Fees: _FC10_", "Prior amounts: _SC06_",
                "Tax: _SC09_", "Total paid: _SC05_"})},
        {"PrPmt ", "PRINCIPAL PAYMENT", pledgorBlock(),
         lines({"Principal before: _SC01_", "Payment: _SC08_", "Principal after: _SC09_"})},
        {"LaSale", "LAYAWAY SALE", partyBlock(),
         lines({"Subtotal: _SC01_", "Tax: _SC09_", "Deposits: _SC06_", "Balance: _SC07_",
                "Paid now: _SC05_"})},
        {"Refund", "REFUND", partyBlock(),
         lines({"Subtotal: _SC01_", "Tax: _SC09_", "Refund: _SC05_"})},
        {kStandardRow, "Pledgor/Seller", partyBlock(), ""},
        {kDefinitionsRow, "", customerGuide(), summaryGuide()},
    };
}

}  // namespace

// TRX_TYPE is six wide to match trxparamKey, and the trx_type tag indexes it for lookup by key.
// The formats and footer are memo fields, so their length is not bound by the width of 4 given
// here. COPIES has two digits and no decimals, so 99 is its highest value.
core::TableDefinition trxparamTable() {
    return {"TRXPARAM",
            {
                {"TRX_TYPE", 'C', 6, 0},
                {"TRXNAME", 'C', kTrxNameWidth, 0},
                {"TITLE_STR", 'M', 4, 0},
                {"BVALUE_STR", 'M', 4, 0},
                {"TRX_FNOTE", 'M', 4, 0},
                {"COPIES", 'N', 2, 0},
            },
            {{"trx_type", "trx_type", "", dbf::CdxTagKind::None}},
            core::TableHome::DataFolder};
}

void registerPrintTextTables(core::TableCatalog& catalog) {
    catalog.add(trxparamTable());
}

// "Pawn" becomes "Pawn" plus two blanks, "Redeem" stays as it is, and an empty name gives six
// blanks. Upper and lower case are kept, so the caller must pass the type spelled as in the rows.
std::string trxparamKey(std::string_view type) {
    std::string key(type.substr(0, 6));
    key.resize(6, ' ');
    return key;
}

// Does not look for existing rows: run on a filled table, it would append a second set with the
// same keys. The first failing step ends the run and its status is returned; rows appended earlier
// are not taken back here.
dbf::Status fillFirstPrintTexts(dbf::Session& session, const std::string& folder) {
    // A folder without the table is left alone; nothing is opened or created.
    if (!session.findTableFile(folder + "/TRXPARAM")) return {};
    dbf::AreaOpenOptions options;
    options.exclusive = true;
    auto opened = session.open(folder + "/TRXPARAM", options);
    if (!opened) return opened.status();
    dbf::WorkArea& area = **opened;
    for (const FirstTexts& row : firstTexts()) {
        // Made a string so that the comparison with kDefinitionsRow below compares the characters;
        // two const char pointers would be compared by address.
        const std::string key(row.key);
        // The legal title of "X-defs" starts at its first character; every other row keeps its
        // first character as the (blank) summary frame.
        const std::string name = key == kDefinitionsRow ? std::string("Licensed Pawnbroker")
                                                        : std::string(" ") + row.title;
        // The blank record has to come first, since replace then fills the fields of that new
        // record.
        auto added = area.appendBlank();
        if (!added) return added.status();
        if (dbf::Status s = area.replace({{"TRX_TYPE", Value::character(key)},
                                          {"TRXNAME", Value::character(name)},
                                          {"TITLE_STR", Value::character(row.customer)},
                                          {"BVALUE_STR", Value::character(row.summary)},
                                          {"TRX_FNOTE", Value::character("")},
                                          {"COPIES", Value::number(1)}});
            !s)
            return s;
    }
    // The result of closing is passed on, so a failure at this last step also reaches the caller.
    return session.close("TRXPARAM");
}

}  // namespace kelvora::config

#pragma once
// The procedures of the customer entry form, apart from the form: the postal-code fill, the age
// warning, height and code lists, the driver's-licence scan and fingerprint hooks, Save of a new or
// edited customer with its files, and the recount of the activity counters.
//
// Hooks (programs in the program folder only, run through the hook protocol):
// - DLscan: input {"scan": text}; outputs fname, lname, mi, address1, address2, zip, state, city,
//   dlexpire, dlnumber (texts), dob ("yyyy-MM-dd"), sex (text), heightft, heightin, weight, eye,
//   hair (numbers). A missing or failed hook fills nothing.
// - fingerprint: input {"path": the temporary FingerPrint.gif}; outputs result (true when an image
//   was captured, left at that path with FingerPrint.bmp beside it) and optionally cfpno.

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <string>

#include "core/run_state.h"
#include "platform/dbf/record_vars.h"
#include "records/new_cust_rec.h"

namespace kelvora::records {

// --- Field rules ---------------------------------------------------------------------------------
struct CityState {
    std::string city;
    std::string state;
};
// The city and state of the first VENDORS row in postal-code order whose code begins with `postal`
// and whose city and state are both filled; nullopt when there is none (the boxes are cleared).
[[nodiscard]] std::optional<CityState> cityStateOf(core::RunState& rs, const std::string& postal);

// Whether a person born on `birth` is under 18 on `today`. A birthday of 29 February falls on
// 1 March in a year without one. An empty date never warns.
[[nodiscard]] bool underEighteen(const QDate& birth, const QDate& today);

// height N(4,2) is feet and inches: 5.11 is 5 feet 11 inches.
struct Height {
    int feet = 0;
    int inches = 0;
};
[[nodiscard]] Height splitHeight(const dbf::Decimal& height);
[[nodiscard]] dbf::Decimal joinHeight(int feet, int inches);

// The list entries the form shows for stored codes: an eye code not offered shows "6 - Other", a
// hair code not offered "8 - Unknown"; a blank race shows no entry (empty).
[[nodiscard]] QString hairEntryOf(int code);
[[nodiscard]] QString eyeEntryOf(int code);
[[nodiscard]] QString raceEntryOf(char code);
// The code a chosen entry stores: the number its text begins with; the race letter (blank for
// "Select").
[[nodiscard]] int numberCodeOf(const QString& entry);
[[nodiscard]] char raceCodeOf(const QString& entry);

// The first 200 bytes of ID1tip.txt / ID2tip.txt (data folder, then program folder); empty when
// there is none.
[[nodiscard]] QString idTip(core::RunState& rs, int which);

// --- Hooks ---------------------------------------------------------------------------------------
[[nodiscard]] bool hookPresent(core::RunState& rs, const QString& name);
// Runs DLscan with the scan text; the outputs, or nullopt when the hook is missing or failed.
[[nodiscard]] std::optional<QJsonObject> runDLscan(core::RunState& rs, const QString& scan);
// What a scan fills into the record variables; the hair and eye codes are returned as scanned
// (the caller checks 0 to 9).
struct ScannedCodes {
    int hair = 0;
    int eye = 0;
};
ScannedCodes applyScan(core::RunState& rs, const QJsonObject& outputs);
// Runs fingerprint on the temporary FingerPrint.gif; true when an image was captured (cfpno taken
// from the hook when it gives one).
bool runFingerprint(core::RunState& rs);

// --- Save ----------------------------------------------------------------------------------------
// The fields the form edits: the only ones an edit writes back.
[[nodiscard]] const std::vector<std::string>& editedFields();
// A new customer: NewCustRec with a house number when `belowHundred`, the duplicate warning on
// each suspect. The number used, 0 when none was given.
int saveNewCustomer(core::RunState& rs, bool belowHundred, const DuplicateWarning& dupVend);
// An edit: lock row `recno` of VENDORS, read it again, write the edited fields, write through,
// release. Activity counters and the last transaction stay as other stations left them.
void saveEditedCustomer(core::RunState& rs, uint32_t recno);
// Moves the temporary photo and fingerprint to customer `number`'s files (replacing the stored
// ones).
void storeCustomerFiles(core::RunState& rs, int number);

// --- Activity ------------------------------------------------------------------------------------
struct ActivityCounts {
    int active = 0;
    int redeemed = 0;
    int delinquent = 0;
    int buyOnly = 0;
    [[nodiscard]] int total() const { return active + redeemed + delinquent + buyOnly; }
};
// Counts the customer's HISTORY rows (Buy, Redeem, Delinq in the type) and PAWN rows that are not
// deleted, through the vend_no tags, and writes the counts into the VENDORS row at once.
ActivityCounts recount(core::RunState& rs, int number);
// The counters and the last transaction as the customer's row left them in its record variables.
struct CustomerActivity {
    ActivityCounts counts;
    std::string lastType;  // blanks off both ends
    dbf::Date lastDate;    // empty: none
};
[[nodiscard]] CustomerActivity activityOf(const dbf::Record& vars);

// --- Duplicate warning ---------------------------------------------------------------------------
// " " + last name + ", " + first name + " - " + address 1 + ", " + city + " - " + phone 1 + " - " +
// ID1, each trimmed.
[[nodiscard]] std::string duplicateLine(const std::string& lname, const std::string& fname,
                                        const std::string& address1, const std::string& city,
                                        const std::string& phone, const std::string& id1);
[[nodiscard]] std::string duplicateLineOf(const dbf::Record& vars);
[[nodiscard]] std::string duplicateLineOf(const dbf::WorkArea& vendors);

}  // namespace kelvora::records

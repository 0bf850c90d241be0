#pragma once
// The texts of the firearm log entry and the Form 4473 print: a party's name as the log keeps it,
// the firearm details taken from the category code string and the item memo, the 4473 list line,
// the buyer's address block and the guess of the buyer's identification.

#include <string>
#include <string_view>

namespace kelvora::records {

// Last name, ", " and first name, trimmed; the company alone when there is no first name but a
// company; "SMITH, " when there is neither.
[[nodiscard]] std::string firearmPartyName(std::string_view lname, std::string_view fname,
                                           std::string_view company);

struct FirearmDetails {
    std::string manufact;
    std::string model;
    std::string serial;
    std::string typeActn;
    std::string calibre;
    std::string importer;
};

// From the category code string (CodeGet of "BRAND", "MODEL", "TYPE", "Caliber", "Importer") and
// the memo ("Model:" when the category gives no model, "Ser#"), each cut to its field's width.
[[nodiscard]] FirearmDetails firearmDetails(std::string_view codeString, std::string_view memo);

// 26 characters of manufacturer, 12 of model, 30 of serial, 14 of type and action (cut or padded),
// then the trimmed calibre.
[[nodiscard]] std::string form4473Line(std::string_view manufact, std::string_view model,
                                       std::string_view serial, std::string_view typeActn,
                                       std::string_view calibre);
inline constexpr const char* kForm4473Heading =
    "Mfg/Brand                 Model       Serial No.                    Type       Cal.";

// address1[, address2] LF city, state zip (each part trimmed).
[[nodiscard]] std::string buyerAddress(std::string_view address1, std::string_view address2,
                                       std::string_view city, std::string_view stateProv,
                                       std::string_view postalZip);

inline constexpr const char* kDriversLicenseGuessed = "Driver's License: ";
inline constexpr const char* kDriversLicenseClicked = "Drivers License: ";
inline constexpr const char* kPictureIdClicked = "Picture ID: ";

struct IdentificationGuess {
    bool driversLicense = false;  // false: "Other ID type:" with empty boxes
    std::string typeText;
    std::string number;
};
// From the buyer's id1 and id2: the first that begins with "DL " or holds " DL " (first ID
// before second), with any expiry part from the last " X:" on cut; the number is its last word.
[[nodiscard]] IdentificationGuess guessIdentification(std::string_view id1, std::string_view id2);

}  // namespace kelvora::records

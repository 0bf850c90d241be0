#include "records/firearm_texts.h"

#include <algorithm>
#include <optional>

#include "core/library_text.h"
#include "records/falog_table.h"

namespace kelvora::records {

namespace {

using core::trimBoth;

// Shortens only, counting bytes; a shorter text comes back without padding.
std::string cut(std::string text, size_t width) {
    if (text.size() > width) text.resize(width);
    return text;
}

// The result has exactly `width` bytes: "COLT" at 12 gets eight blanks behind it.
std::string fitted(std::string_view text, size_t width) {
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}

// Trimmed, upper case, and cut before the last " X:" (an expiry written behind the number).
std::string idText(std::string_view id) {
    std::string text = core::upperLocale(trimBoth(id));
    const size_t expiry = text.rfind(" X:");
    if (expiry != std::string::npos) text = trimBoth(text.substr(0, expiry));
    return text;
}

std::string lastWord(std::string_view text) {
    const std::string trimmed = trimBoth(text);
    const size_t blank = trimmed.rfind(' ');
    return blank == std::string::npos ? trimmed : trimmed.substr(blank + 1);
}

}  // namespace

std::string firearmPartyName(std::string_view lname, std::string_view fname,
                             std::string_view company) {
    const std::string first = trimBoth(fname);
    const std::string firm = trimBoth(company);
    if (first.empty() && !firm.empty()) return cut(firm, kFirearmNameWidth);
    return cut(trimBoth(lname) + ", " + first, kFirearmNameWidth);
}

FirearmDetails firearmDetails(std::string_view codeString, std::string_view memo) {
    const auto value = [&](const char* label) {
        return cut(core::CodeGet(label, codeString), kFirearmDetailWidth);
    };
    FirearmDetails d;
    d.manufact = value("BRAND");
    d.model = value("MODEL");
    if (d.model.empty())
        d.model = cut(trimBoth(core::strextract(memo, "Model:", ";")), kFirearmMemoWidth);
    d.serial = cut(trimBoth(core::strextract(memo, "Ser#", ";")), kFirearmMemoWidth);
    d.typeActn = value("TYPE");
    d.calibre = value("Caliber");
    d.importer = value("Importer");
    return d;
}

std::string form4473Line(std::string_view manufact, std::string_view model, std::string_view serial,
                         std::string_view typeActn, std::string_view calibre) {
    return fitted(manufact, 26) + fitted(model, 12) + fitted(serial, 30) + fitted(typeActn, 14) +
           trimBoth(calibre);
}

std::string buyerAddress(std::string_view address1, std::string_view address2,
                         std::string_view city, std::string_view stateProv,
                         std::string_view postalZip) {
    std::string text = trimBoth(address1);
    if (!trimBoth(address2).empty()) text += ", " + trimBoth(address2);
    text += '\n';
    text += trimBoth(city) + ", " + trimBoth(stateProv) + " " + trimBoth(postalZip);
    return text;
}

IdentificationGuess guessIdentification(std::string_view id1, std::string_view id2) {
    const std::string ids[] = {idText(id1), idText(id2)};
    // The ids are already trimmed, so a bare "DL" passes neither test and a match has a word
    // behind it.
    const auto beginsDl = [](const std::string& id) { return id.rfind("DL ", 0) == 0; };
    const auto holdsDl = [](const std::string& id) { return id.find(" DL ") != std::string::npos; };
    std::optional<std::string> match;
    for (const std::string& id : ids) {
        if (beginsDl(id) || holdsDl(id)) {
            match = id;
            break;
        }
    }
    if (!match) return {};
    return {true, kDriversLicenseGuessed, lastWord(*match)};
}

}  // namespace kelvora::records

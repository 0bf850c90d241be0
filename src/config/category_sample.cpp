/*
 * Fills the empty category tables of a data folder with a fixed starter tree and one price. The
 * nodes come from a constant list whose short byte lists are widened to full keys; CATEGORY is
 * written and closed before CATVALR is opened. The first step that fails ends the work and its
 * status goes back to the caller.
 */
#include "config/category_sample.h"

#include <vector>

#include "config/category_code.h"

namespace kelvora::config {

namespace {

using dbf::Value;

// One row of the starter tree. The length of the byte list sets the level, and zeros between the
// main byte and the last byte make the node shared by all parents of that main category.
struct SampleNode {
    std::vector<int> key;  // the key's leading bytes
    const char* descr;
    const char* code;
    bool show;
    bool brand;
    const char* specProc;
};

std::string keyOf(const std::vector<int>& bytes) {
    std::string key;
    for (int b : bytes)
        key += static_cast<char>(b);
    // Written out to eight bytes because lookups seek the full key: {1, 0, 2} becomes 1 0 2 and
    // five zeros.
    return zeroFilled(key);
}

// Main byte 33 is the firearm main category; its special processing opens the firearm log.
const std::vector<SampleNode>& sampleNodes() {
    // The list is built at the first call and kept. Two bytes give a level-2 node, {33, 0, 1} a
    // shared level-3 node and {33, 0, 0, 1} a shared level-4 node. A code of 33 1 1 1 therefore
    // reads as FIREARMS, HANDGUN, COLT, .38 SPECIAL without a row for that exact combination.
    static const std::vector<SampleNode> nodes = {
        {{1}, "JEWELRY", "", true, false, ""},
        {{1, 1}, "RING", "", true, false, ""},
        {{1, 2}, "NECKLACE", "", true, false, ""},
        {{1, 3}, "BRACELET", "", true, false, ""},
        {{1, 0, 1}, "10K GOLD", "", true, false, ""},
        {{1, 0, 2}, "14K GOLD", "", true, false, ""},
        {{1, 0, 3}, "SILVER", "", true, false, ""},
        {{2}, "ELECTRONICS", "", false, false, ""},
        {{2, 1}, "TELEVISION", "", true, false, ""},
        {{2, 2}, "STEREO", "", true, false, ""},
        {{2, 0, 1}, "SONY", "", true, true, ""},
        {{2, 0, 2}, "PANASONIC", "", true, true, ""},
        {{3}, "TOOLS", "", false, false, ""},
        {{3, 1}, "POWER TOOLS", "", true, false, ""},
        {{3, 2}, "HAND TOOLS", "", true, false, ""},
        {{3, 0, 1}, "DEWALT", "", true, true, ""},
        {{3, 0, 2}, "STANLEY", "", true, true, ""},
        {{33}, "FIREARMS", "", false, false, "FALOG"},
        {{33, 1}, "HANDGUN", "TYPE", true, false, ""},
        {{33, 2}, "RIFLE", "TYPE", true, false, ""},
        {{33, 3}, "SHOTGUN", "TYPE", true, false, ""},
        {{33, 0, 1}, "COLT", "", true, true, ""},
        {{33, 0, 2}, "REMINGTON", "", true, true, ""},
        {{33, 0, 3}, "SMITH & WESSON", "", true, true, ""},
        {{33, 0, 0, 1}, ".38 SPECIAL", "CALIBER", true, false, ""},
        {{33, 0, 0, 2}, "9MM", "CALIBER", true, false, ""},
        {{33, 0, 0, 3}, "12 GAUGE", "CALIBER", true, false, ""},
    };
    return nodes;
}

dbf::Status append(dbf::WorkArea& area, const std::vector<dbf::FieldAssignment>& values) {
    auto added = area.appendBlank();
    if (!added) return added.status();
    // Fills the row just added, so nothing may move the area between the two calls.
    return area.replace(values);
}

}  // namespace

dbf::Status fillSampleCategories(dbf::Session& session, const std::string& folder) {
    // A data folder laid out without the category tables has no tree to fill.
    if (!session.findTableFile(folder + "/CATEGORY") || !session.findTableFile(folder + "/CATVALR"))
        return {};
    dbf::AreaOpenOptions options;
    options.exclusive = true;
    auto category = session.open(folder + "/CATEGORY", options);
    if (!category) return category.status();
    for (const SampleNode& node : sampleNodes()) {
        dbf::Status s = append(**category, {{"CATEGORY", Value::character(keyOf(node.key))},
                                            {"DESCR", Value::character(node.descr)},
                                            {"CODE", Value::character(node.code)},
                                            {"SHOW", Value::logical(node.show)},
                                            {"BRAND", Value::logical(node.brand)},
                                            {"SPEC_PROC", Value::character(node.specProc)},
                                            {"EXT_CODE", Value::character("")}});
        if (!s) return s;
    }
    if (dbf::Status s = session.close("CATEGORY"); !s) return s;
    auto catvalr = session.open(folder + "/CATVALR", options);
    if (!catvalr) return catvalr.status();
    // Prices are filed under the full path code, not under a shared key; for the level-2 node RING
    // the two are the same, 1 1.
    if (dbf::Status s = append(**catvalr, {{"CATEGORY", Value::character(keyOf({1, 1}))},
                                           {"COST_EA", Value::number(25)},
                                           {"REORDER_AT", Value::number(0)}});
        !s)
        return s;
    return session.close("CATVALR");
}

}  // namespace kelvora::config

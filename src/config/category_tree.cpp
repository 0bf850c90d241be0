#include "config/category_tree.h"

#include <QString>
#include <algorithm>
#include <cstdio>

#include "config/category_code.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/run_state.h"
#include "core/small_services.h"

namespace kelvora::config {

namespace {

using core::trimBoth;
using core::upperLocale;

constexpr const char* kNotice = "Notice!";

QString qt(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string money(const dbf::Decimal& value) {
    return value.text(2);
}

// Whole cents, half away from zero: the field holds two decimals. Nothing below a cent is a price.
dbf::Decimal cents(const dbf::Decimal& value) {
    // 12.345 becomes 12.35, while 0.004 becomes 0, which the callers treat as no price.
    return value.sign() > 0 ? value.rounded(2) : dbf::Decimal();
}

CategoryNode nodeFrom(const NodeValues& values, std::string key) {
    CategoryNode node;
    node.key = std::move(key);
    node.descr = upperLocale(trimBoth(values.name)).substr(0, 20);
    node.code = upperLocale(trimBoth(values.code)).substr(0, 10);
    node.show = values.show;
    node.brand = values.brand;
    node.specProc = upperLocale(trimBoth(values.specProc)).substr(0, 10);
    node.extCode = upperLocale(trimBoth(values.extCode)).substr(0, 10);
    return node;
}

}  // namespace

CategoryTree::CategoryTree(core::RunState& state) : state_(state) {}

std::string CategoryTree::chosenCode() const {
    // With RING (1 1) and then the shared 14K GOLD (1 0 2) chosen, this gives 1 1 2, while
    // chosenKey gives 1 0 2.
    return path_.empty() ? std::string() : zeroFilled(codeSoFar_);
}

std::string CategoryTree::chosenKey() const {
    return path_.empty() ? zeroFilled({}) : path_.back().key;
}

std::vector<CategoryNode> CategoryTree::list() const {
    std::vector<CategoryNode> listed;
    if (levels() >= kCodeBytes) return listed;
    for (CategoryNode& node : loadCategoryNodes(state_))
        if (isListedAt(node.key, levels(), chosenKey())) listed.push_back(std::move(node));
    // Nodes with equal names stay in record order.
    std::stable_sort(
        listed.begin(), listed.end(),
        [](const CategoryNode& a, const CategoryNode& b) { return a.descr < b.descr; });
    return listed;
}

std::vector<std::string> CategoryTree::listedKeys() const {
    std::vector<std::string> keys;
    for (const CategoryNode& node : list())
        keys.push_back(node.key);
    return keys;
}

std::string CategoryTree::pathCodeOf(const CategoryNode& listed) const {
    // The code the node would have if it were chosen next; the current path is not changed.
    return zeroFilled(codeSoFar_ + static_cast<char>(ownByte(listed.key, levels())));
}

void CategoryTree::choose(const CategoryNode& listed) {
    if (levels() >= kCodeBytes) return;
    // The byte is read at the depth before this choice: with 1 1 chosen, key 1 0 2 yields its
    // third byte, 2.
    codeSoFar_ += static_cast<char>(ownByte(listed.key, levels()));
    path_.push_back(listed);
}

void CategoryTree::back() {
    // Covers an empty path as well, so the pops below leave at least one node to read again. If
    // that node's row is gone, the copy already held is kept.
    if (path_.size() < 2) {
        reset();
        return;
    }
    path_.pop_back();
    codeSoFar_.pop_back();
    // The node now last is read again: it may have been edited meanwhile.
    if (auto fresh = findCategoryNode(state_, path_.back().key)) path_.back() = *fresh;
}

void CategoryTree::reset() {
    path_.clear();
    codeSoFar_.clear();
}

dbf::Decimal CategoryTree::lastPrePrice() const {
    return path_.empty() ? dbf::Decimal() : prePriceOf(state_, chosenCode());
}

bool CategoryTree::firearmBranch() const {
    // Depends on the main category's name in capitals, which is how nodeFrom stores it; renaming
    // that node can switch this off.
    return !path_.empty() && path_.front().descr.find("FIREARM") != std::string::npos;
}

std::string CategoryTree::details() const {
    if (path_.empty()) return {};
    const CategoryNode& last = path_.back();
    std::vector<std::string> lines;
    if (last.show) lines.push_back("Shown in description box.");
    if (isRestrictedKey(last.key) && path_.size() >= 2)
        lines.push_back("Restricted to " + trimBoth(path_[path_.size() - 2].descr));
    if (!last.code.empty()) lines.push_back("Code: " + last.code);
    for (const CategoryNode& node : path_)
        if (!node.specProc.empty()) {
            lines.push_back("Trx process: " + node.specProc);
            break;
        }
    if (const dbf::Decimal price = lastPrePrice(); price.sign() > 0)
        lines.push_back("Pawn Pre-price: $" + money(price));
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "" : "\n") + line;
    return out;
}

NodeValues CategoryTree::valuesOf(const CategoryNode& listed) const {
    NodeValues values;
    values.name = listed.descr;
    values.code = listed.code;
    values.show = listed.show;
    values.brand = listed.brand;
    values.restricted = isRestrictedKey(listed.key);
    values.extCode = listed.extCode;
    values.prePrice = prePriceOf(state_, pathCodeOf(listed));
    // A process on the main category covers the whole branch and is shown in place of the node's
    // own.
    values.specProc = !path_.empty() && !path_.front().specProc.empty() ? path_.front().specProc
                                                                        : listed.specProc;
    return values;
}

NodeValues CategoryTree::newValues(bool restricted) const {
    NodeValues values;
    values.show = true;
    values.restricted = restricted;
    const std::vector<CategoryNode> listed = list();
    // The first data code in name order is offered, since nodes of one list tend to share it.
    for (const CategoryNode& node : listed)
        if (!node.code.empty()) {
            values.code = node.code;
            break;
        }
    // Applies to the eighth and last level, when seven are chosen.
    if (values.code.empty() && levels() == kCodeBytes - 1 && firearmBranch())
        values.code = "IMPORTER";
    values.brand = std::any_of(listed.begin(), listed.end(),
                               [](const CategoryNode& node) { return node.brand; });
    return values;
}

bool CategoryTree::specProcEditable(const std::optional<CategoryNode>& listed) const {
    // A process on the main category locks the field for everything below it. Otherwise a node
    // that has its own may change or clear it, and one without may get it only if no node on the
    // path has one.
    if (!path_.empty() && !path_.front().specProc.empty()) return false;
    if (listed && !listed->specProc.empty()) return true;
    return std::none_of(path_.begin(), path_.end(),
                        [](const CategoryNode& node) { return !node.specProc.empty(); });
}

ChangeResult CategoryTree::add(const NodeValues& values) {
    if (trimBoth(values.name).empty()) return ChangeResult::NothingDone;
    const std::vector<CategoryNode> listed = list();
    std::vector<std::string> keys;
    for (const CategoryNode& node : listed)
        keys.push_back(node.key);
    const bool restricted = values.restricted && levels() > 1;
    const auto key = newNodeKey(keys, levels(), chosenKey(), restricted);
    if (!key) {
        core::MBox(state_.ui(), QStringLiteral("Maximum (255) names reached for this level!"),
                   QString::fromLatin1(kNotice));
        return ChangeResult::Refused;
    }
    CategoryNode node = nodeFrom(values, *key);
    // All nodes of one list are brands or none are; the first node of a sub-level decides.
    const bool listHasBrand =
        std::any_of(listed.begin(), listed.end(), [](const CategoryNode& n) { return n.brand; });
    node.brand = listHasBrand || (listed.empty() && levels() > 0 && values.brand);
    if (!specProcEditable(std::nullopt)) node.specProc.clear();
    appendCategoryNode(state_, node);
    if (const dbf::Decimal price = cents(values.prePrice); price.sign() > 0)
        setPrePrice(state_, pathCodeOf(node), price);
    return ChangeResult::Done;
}

bool CategoryTree::hasSubNodes(const CategoryNode& listed) const {
    // The key is cut after the node's own byte: for 1 0 2 with two levels chosen the prefix is 1 0
    // 2, which finds a restricted child such as 1 0 2 5. The node itself shares the prefix and is
    // left out by its recno.
    const std::string prefix = zeroFilled(listed.key).substr(0, static_cast<size_t>(levels()) + 1);
    for (const CategoryNode& node : loadCategoryNodes(state_))
        if (node.recno != listed.recno && node.key.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

ChangeResult CategoryTree::edit(const CategoryNode& listed, const NodeValues& values) {
    // Taken before the key can change, as the old price row is found by it.
    const std::string oldPathCode = pathCodeOf(listed);
    std::string key = listed.key;
    const bool wantRestricted = values.restricted && levels() > 1;
    if (levels() > 1 && wantRestricted != isRestrictedKey(listed.key)) {
        // The sub-nodes carry the old key and the inventories the old byte: moving the node alone
        // would orphan them, so the switch is only allowed for an unused leaf.
        const bool inUse =
            hasSubNodes(listed) || inventoryUsingNode(state_, listed.key, levels()).has_value();
        if (inUse) {
            core::MBox(state_.ui(),
                       QStringLiteral("Cannot change 'Restrict to' of a category that has "
                                      "sub-categories or is used in the inventories!"),
                       QString::fromLatin1(kNotice));
            return ChangeResult::Refused;
        }
        // The new kind of key may bring another own byte, because the lowest free one is taken.
        const auto newKey = newNodeKey(listedKeys(), levels(), chosenKey(), wantRestricted);
        if (!newKey) {
            core::MBox(state_.ui(), QStringLiteral("Maximum (255) names reached for this level!"),
                       QString::fromLatin1(kNotice));
            return ChangeResult::Refused;
        }
        key = *newKey;
    }
    CategoryNode node = nodeFrom(values, key);
    node.recno = listed.recno;
    // valuesOf may have filled in the main category's process; keeping the stored value stops it
    // from being copied into this node.
    if (!specProcEditable(listed)) node.specProc = listed.specProc;
    // Brand can be changed only while the list holds at most one node and no brand.
    const std::vector<CategoryNode> others = list();
    const bool brandFixed =
        others.size() > 1 ||
        std::any_of(others.begin(), others.end(), [](const CategoryNode& n) { return n.brand; });
    if (brandFixed) node.brand = listed.brand;
    writeCategoryNode(state_, node);
    const std::string newPathCode = pathCodeOf(node);
    // If the own byte goes from 3 to 1 under 1 2, the price moves from code 1 2 3 to 1 2 1;
    // without this the old row would remain.
    if (newPathCode != oldPathCode) setPrePrice(state_, oldPathCode, dbf::Decimal());
    // An empty or zero price removes the row here, while add leaves prices alone in that case.
    setPrePrice(state_, newPathCode, cents(values.prePrice));
    return ChangeResult::Done;
}

ChangeResult CategoryTree::remove(const CategoryNode& listed) {
    core::waitwin(state_,
                  QStringLiteral("Please wait..., Searching inventories for this category."));
    const auto usedIn = inventoryUsingNode(state_, listed.key, levels());
    core::waitwin(state_);
    if (usedIn) {
        core::MBox(
            state_.ui(),
            QStringLiteral("Cannot delete category! Customer related data still exists in '") +
                qt(*usedIn) + QStringLiteral("' inventory database!"),
            QString::fromLatin1(kNotice));
        return ChangeResult::Refused;
    }
    const QString question = QStringLiteral("This will delete the '") + qt(trimBoth(listed.descr)) +
                             QStringLiteral("' category and related sub-categories");
    if (!core::CHECKBOX(state_.ui(), question, QStringLiteral("OC"), 2))
        return ChangeResult::NothingDone;
    const size_t depth = static_cast<size_t>(levels()) + 1;
    deletePricesWithPrefix(state_, pathCodeOf(listed).substr(0, depth));
    deleteNodesWithPrefix(state_, zeroFilled(listed.key).substr(0, depth));
    return ChangeResult::Done;
}

}  // namespace kelvora::config

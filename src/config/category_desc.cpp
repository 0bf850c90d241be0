#include "config/category_desc.h"

#include "config/category_code.h"
#include "core/library_text.h"

namespace kelvora::config {

namespace {

std::string padded(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

}  // namespace

std::optional<std::vector<CategoryNode>> resolveCategoryCode(std::string_view code, int upToLevel,
                                                             const NodeLookup& lookup) {
    std::vector<CategoryNode> nodes;
    for (int level = 1; level <= upToLevel; ++level) {
        std::optional<CategoryNode> node;
        for (const std::string& key : candidateKeys(code, level)) {
            node = lookup(key);
            if (node) break;
        }
        // One unresolved level fails the whole code, so callers get a complete path or nothing.
        if (!node) return std::nullopt;
        nodes.push_back(std::move(*node));
    }
    return nodes;
}

std::string itemDescription(std::string_view code, const NodeLookup& lookup) {
    const int levels = levelsOf(code);
    if (levels == 0) return {};
    const auto nodes = resolveCategoryCode(code, levels, lookup);
    if (!nodes) return kCategoryNotFound;
    if (levels == 1) return core::trimBoth(nodes->front().descr);
    std::string out;
    for (const CategoryNode& node : *nodes) {
        if (!node.show) continue;
        if (!out.empty()) out += ' ';
        out += core::trimBoth(node.descr);
    }
    return out;
}

std::string codeString(std::string_view code, const NodeLookup& lookup) {
    const int levels = levelsOf(code);
    if (levels == 0) return std::string(10, ' ');
    const auto nodes = resolveCategoryCode(code, levels, lookup);
    if (!nodes) return kCategoryNotFound;
    std::string specProc;
    for (const CategoryNode& node : *nodes)
        if (!core::trimBoth(node.specProc).empty()) specProc = node.specProc;
    std::string out = padded(specProc, 10);
    for (const CategoryNode& node : *nodes) {
        if (!core::trimBoth(node.code).empty())
            out += padded(node.code, 10) + padded(node.descr, 20);
        if (node.brand) out += padded("BRAND", 10) + padded(node.descr, 20);
    }
    return out;
}

std::string levelName(std::string_view code, int level, const NodeLookup& lookup) {
    if (level < 1 || levelsOf(code) < level) return kLevelNotFound;
    const auto nodes = resolveCategoryCode(code, level, lookup);
    if (!nodes) return kLevelNotFound;
    return core::trimBoth(nodes->back().descr);
}

namespace {

NodeLookup tableLookup(core::RunState& state) {
    // Holds a reference to the run state, so the lookup must not outlive it.
    return [&state](std::string_view key) { return findCategoryNode(state, key); };
}

}  // namespace

std::string des0(core::RunState& state, std::string_view code, bool codeStringForm) {
    return codeStringForm ? codeString(code, tableLookup(state))
                          : itemDescription(code, tableLookup(state));
}

std::string catdesc(core::RunState& state, std::string_view code, int level) {
    return levelName(code, level, tableLookup(state));
}

}  // namespace kelvora::config

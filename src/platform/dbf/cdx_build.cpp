// Bottom-up building of tag trees, whole-file images, and the tag operations built on them
// (create, add, drop, rebuild, zap, the empty-index image).
//
// A bulk build packs leaves full in key order, then builds each interior level over the one below,
// and writes all pages of the tag with one write: no repeated inserts.
#include <algorithm>
#include <cctype>

#include "platform/dbf/cdx_index.h"
#include "platform/dbf/env.h"
#include "platform/dbf/parallel_work.h"

namespace kelvora::dbf {

using namespace cdx;

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The shape of a tree over sorted entries: leaf boundaries and the levels above, with page numbers
// counted from the tree's first page.
struct TreePlan {
    LeafSizing sizing;
    std::vector<size_t> starts;  // first entry of each leaf, then the entry count
    struct Level {
        uint64_t firstPage;              // relative to the tree's first page
        std::vector<size_t> lastEntry;   // per node: the last entry of its subtree
        std::vector<size_t> firstChild;  // interior levels: index of the first child below
    };
    std::vector<Level> levels;
    uint64_t pages = 0;
};

TreePlan planTree(const char* keys, const uint32_t* recnos, size_t count, uint16_t klen, int fill) {
    TreePlan plan;
    const uint32_t maxRecno = count == 0 ? 0 : *std::max_element(recnos, recnos + count);
    plan.sizing = leafSizing(klen, maxRecno);
    const LeafSizing& sizing = plan.sizing;
    // Leaf boundaries: as many entries per leaf as fit.
    std::vector<size_t>& starts = plan.starts;
    size_t bytes = kPageSize + 1;
    for (size_t i = 0; i < count; ++i) {
        const char* key = keys + i * klen;
        const size_t trail = trailingFillCount(key, klen, fill);
        const size_t dup = i == 0 ? 0 : sharedPrefix(key - klen, key, klen - trail);
        const size_t cost = sizing.entryBytes + klen - dup - trail;
        if (bytes + cost > kPageSize) {
            starts.push_back(i);
            bytes = kLeafData + sizing.entryBytes + klen - trail;
        } else {
            bytes += cost;
        }
    }
    if (starts.empty()) starts.push_back(0);
    starts.push_back(count);

    // Level by level: each node is known by its first page number and the index of the last
    // entry of its subtree (its key in the level above).
    auto& levels = plan.levels;
    const size_t leafCount = starts.size() - 1;
    uint64_t nextPage = 0;
    TreePlan::Level leaves{nextPage, {}, {}};
    leaves.lastEntry.reserve(leafCount);
    for (size_t j = 0; j < leafCount; ++j)
        leaves.lastEntry.push_back(starts[j + 1] - 1);
    nextPage += leafCount;
    levels.push_back(std::move(leaves));
    const size_t capacity = interiorCapacity(klen);
    while (levels.back().lastEntry.size() > 1) {
        const TreePlan::Level& below = levels.back();
        TreePlan::Level up{nextPage, {}, {}};
        for (size_t c = 0; c < below.lastEntry.size(); c += capacity) {
            up.firstChild.push_back(c);
            up.lastEntry.push_back(
                below.lastEntry[std::min(c + capacity, below.lastEntry.size()) - 1]);
        }
        nextPage += up.lastEntry.size();
        levels.push_back(std::move(up));
    }
    plan.pages = nextPage;
    return plan;
}

// Writes the planned pages to `out` (plan.pages pages), whose first byte lies at file offset
// `base` (a multiple of the page size). Returns the root's offset.
uint32_t encodeTree(const TreePlan& plan, uint8_t* out, uint64_t base, const char* keys,
                    const uint32_t* recnos, uint16_t klen, int fill) {
    const uint64_t basePage = base / kPageSize;
    auto offsetOf = [&](uint64_t page) {
        return static_cast<uint32_t>((basePage + page) * kPageSize);
    };
    const size_t capacity = interiorCapacity(klen);
    const auto& levels = plan.levels;
    for (size_t lv = 0; lv < levels.size(); ++lv) {
        const TreePlan::Level& level = levels[lv];
        const size_t n = level.lastEntry.size();
        const bool top = lv + 1 == levels.size();
        for (size_t j = 0; j < n; ++j) {
            const uint32_t left = j == 0 ? kNoPage : offsetOf(level.firstPage + j - 1);
            const uint32_t right = j + 1 == n ? kNoPage : offsetOf(level.firstPage + j + 1);
            uint8_t* page = out + (level.firstPage + j) * kPageSize;
            const uint16_t attr = top ? kAttrRoot : 0;
            if (lv == 0) {
                const size_t a = plan.starts[j];
                encodeLeaf(keys + a * klen, recnos + a, plan.starts[j + 1] - a, klen, fill,
                           plan.sizing, attr, left, right, page);
                continue;
            }
            const TreePlan::Level& below = levels[lv - 1];
            const size_t c0 = level.firstChild[j];
            const size_t c1 = std::min(c0 + capacity, below.lastEntry.size());
            putLe16(page, attr);
            putLe16(page + 2, static_cast<uint32_t>(c1 - c0));
            putLe32(page + 4, left);
            putLe32(page + 8, right);
            for (size_t c = c0; c < c1; ++c) {
                uint8_t* e = page + kInteriorData + (c - c0) * (klen + 8u);
                const size_t last = below.lastEntry[c];
                std::memcpy(e, keys + last * klen, klen);
                putBe32(e + klen, recnos[last]);
                putBe32(e + klen + 4, offsetOf(below.firstPage + c));
            }
        }
    }
    return offsetOf(levels.back().firstPage);
}

// Appends the pages of a tree holding the sorted entries to `image`, whose first byte will lie at
// file offset `base` (a multiple of the page size). Returns the root's offset.
uint32_t appendTree(std::string& image, uint64_t base, const char* keys, const uint32_t* recnos,
                    size_t count, uint16_t klen, int fill) {
    const TreePlan plan = planTree(keys, recnos, count, klen, fill);
    const size_t at = image.size();
    image.resize(at + plan.pages * kPageSize, '\0');
    return encodeTree(plan, reinterpret_cast<uint8_t*>(image.data() + at), base, keys, recnos, klen,
                      fill);
}

uint8_t optionsFor(const CdxTagDef& def) {
    uint8_t options = kOptCompact | kOptCompound;
    if (def.kind == CdxTagKind::Unique) options |= kOptUnique;
    if (def.kind == CdxTagKind::Candidate || def.kind == CdxTagKind::Primary)
        options |= kOptUnique | kOptCandidate;
    if (!def.forExpression.empty()) options |= kOptHasFor;
    return options;
}

// The byte trailing compression leaves out; -1 (none) while the key type is unknown.
int fillFor(const CdxTagDef& def, bool known = true) {
    if (!known) return -1;
    return def.keyType == CdxKeyType::Character ? ' ' : 0;
}

Status checkDef(const CdxTagDef& def) {
    if (def.name.empty() || def.name.size() > kTagNameLength)
        return {ErrorCode::InvalidArgument,
                "tag name \"" + def.name + "\" must have 1 to 10 characters"};
    for (char c : def.name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return {ErrorCode::InvalidArgument, "tag name \"" + def.name + "\" is not a name"};
    if (def.keyLength == 0 || def.keyLength > kMaxKeyLength)
        return {ErrorCode::InvalidArgument, "key length " + std::to_string(def.keyLength) +
                                                " of tag " + def.name +
                                                " is not between 1 and 240"};
    if (!expressionsFit(def.keyExpression, def.forExpression))
        return {ErrorCode::InvalidArgument, "the expressions of tag " + def.name + " are too long"};
    return {};
}

Status checkKeys(const CdxTagDef& def, const CdxKeyList& keys) {
    if (keys.keyLength() != def.keyLength && !(keys.empty() && keys.keyLength() == 0))
        return {ErrorCode::InvalidArgument, "keys of length " + std::to_string(keys.keyLength()) +
                                                " for tag " + def.name + " of key length " +
                                                std::to_string(def.keyLength)};
    return {};
}

// Sorts and, for unique kinds, thins a checked key list for a build.
void sortKeys(const CdxTagDef& def, CdxKeyList& keys) {
    keys.sort();
    if (def.kind != CdxTagKind::None) keys.keepFirstOfEachKey();
}

Status prepareKeys(const CdxTagDef& def, CdxKeyList& keys) {
    if (auto st = checkKeys(def, keys); !st) return st;
    sortKeys(def, keys);
    return {};
}

void headerFor(const CdxTagDef& def, uint32_t root, uint8_t* bytes) {
    TagHeader h;
    h.root = root;
    h.freeList = kNoPage;
    h.keyLength = def.keyLength;
    h.options = optionsFor(def);
    h.descending = def.descending;
    h.keyExpression = def.keyExpression;
    h.forExpression = def.forExpression;
    writeTagHeader(h, bytes);
}

// Tags with fewer keys than this are sorted and encoded on the calling thread.
constexpr size_t kParallelKeys = 20'000;
constexpr size_t kBuildThreads = 8;

// A whole index file: the directory header, each tag's header and pages in the given order (the
// stored order), then the directory's own tree. The tags' keys are sorted and their pages encoded
// side by side on a few threads; each tag's pages land at the place the serial layout gives them,
// so the image is the same byte for byte.
Result<Bytes> buildImage(const std::vector<CdxTagDef>& defs, std::vector<CdxKeyList>* keys,
                         uint32_t counter, const std::vector<bool>* typeKnown = nullptr) {
    for (size_t t = 0; t < defs.size(); ++t) {
        const CdxTagDef& def = defs[t];
        if (auto st = checkDef(def); !st) return st;
        for (size_t u = 0; u < t; ++u)
            if (upper(defs[u].name) == upper(def.name))
                return Status(ErrorCode::AlreadyExists, "tag " + def.name + " is named twice");
        if (keys != nullptr)
            if (auto st = checkKeys(def, (*keys)[t]); !st) return st;
    }
    const CdxKeyList none(0);
    auto listOf = [&](size_t t) -> const CdxKeyList& { return keys ? (*keys)[t] : none; };
    auto fillOf = [&](size_t t) {
        return keys ? fillFor(defs[t], typeKnown == nullptr || (*typeKnown)[t]) : fillFor(defs[t]);
    };
    auto big = [&](size_t t) { return listOf(t).size() >= kParallelKeys; };

    std::vector<TreePlan> plans(defs.size());
    auto prepare = [&](size_t t) {
        if (keys != nullptr) sortKeys(defs[t], (*keys)[t]);
        const CdxKeyList& list = listOf(t);
        plans[t] = planTree(list.flatKeys().data(), list.recnos().data(), list.size(),
                            defs[t].keyLength, fillOf(t));
    };
    std::vector<size_t> parallel;
    for (size_t t = 0; t < defs.size(); ++t) {
        if (big(t))
            parallel.push_back(t);
        else
            prepare(t);
    }
    runInParallel(parallel.size(), kBuildThreads, [&](size_t i) { prepare(parallel[i]); });

    // The layout: each tag's header page pair, then its pages.
    std::vector<uint64_t> headerAt(defs.size());
    uint64_t size = kHeaderSize;
    for (size_t t = 0; t < defs.size(); ++t) {
        headerAt[t] = size;
        size += kHeaderSize + plans[t].pages * kPageSize;
    }
    Bytes image(size, '\0');
    std::vector<uint32_t> roots(defs.size());
    auto encode = [&](size_t t) {
        const CdxKeyList& list = listOf(t);
        const uint64_t base = headerAt[t] + kHeaderSize;
        roots[t] =
            encodeTree(plans[t], reinterpret_cast<uint8_t*>(image.data() + base), base,
                       list.flatKeys().data(), list.recnos().data(), defs[t].keyLength, fillOf(t));
    };
    parallel.clear();
    for (size_t t = 0; t < defs.size(); ++t) {
        if (big(t))
            parallel.push_back(t);
        else
            encode(t);
    }
    runInParallel(parallel.size(), kBuildThreads, [&](size_t i) { encode(parallel[i]); });

    CdxKeyList names(kTagNameLength);
    for (size_t t = 0; t < defs.size(); ++t) {
        headerFor(defs[t], roots[t], reinterpret_cast<uint8_t*>(image.data() + headerAt[t]));
        names.add(upper(defs[t].name), static_cast<uint32_t>(headerAt[t]));
    }
    names.sort();
    const uint32_t dirRoot = appendTree(image, image.size(), names.flatKeys().data(),
                                        names.recnos().data(), names.size(), kTagNameLength, ' ');
    TagHeader dir;
    dir.root = dirRoot;
    dir.freeList = kNoPage;
    dir.counter = counter;
    dir.keyLength = kTagNameLength;
    dir.options = kOptCompact | kOptCompound | kOptDirectory;
    writeTagHeader(dir, reinterpret_cast<uint8_t*>(image.data()));
    return image;
}

Result<std::unique_ptr<CdxIndex>> createWith(const std::string& path, const Bytes& image,
                                             CdxIndex::Sharing sharing) {
    auto file = File::create(path);
    if (!file) return file.status();
    if (auto st = file->writeAt(0, image.data(), image.size()); !st) {
        file->close();
        (void)Env::current().remove(path);  // a half-written new index is worse than none
        return st;
    }
    file->close();
    return CdxIndex::open(path, sharing, File::Access::ReadWrite);
}

}  // namespace

// --- files and images ------------------------------------------------------------------------

Result<Bytes> CdxIndex::imageOf(const std::vector<CdxTagDef>& tags) {
    return buildImage(tags, nullptr, 0);
}

Result<std::unique_ptr<CdxIndex>> CdxIndex::create(const std::string& path, Sharing sharing) {
    auto image = buildImage({}, nullptr, 0);
    if (!image) return image.status();
    return createWith(path, *image, sharing);
}

Result<std::unique_ptr<CdxIndex>> CdxIndex::createFromImage(const std::string& path,
                                                            const Bytes& image, Sharing sharing) {
    if (image.size() < kHeaderSize + kPageSize || image.size() % kPageSize != 0)
        return Status(ErrorCode::InvalidArgument, "not an index image");
    auto dir = parseTagHeader(reinterpret_cast<const uint8_t*>(image.data()), "index image");
    if (!dir || dir->keyLength != kTagNameLength || dir->root + kPageSize > image.size())
        return Status(ErrorCode::InvalidArgument, "not an index image");
    return createWith(path, image, sharing);
}

Result<Bytes> CdxIndex::emptyImage() {
    auto hold = holdRead();
    if (!hold) return hold.status();
    std::vector<CdxTagDef> defs;
    for (const TagState& t : tags_)
        defs.push_back(t.info);
    return buildImage(defs, nullptr, 0);
}

Status CdxIndex::writeImage(const Bytes& image) {
    // Written around the write mark, set first and cleared only once the whole image is in place.
    // Until the mark is set the changed pages not yet written stay, to be written as usual.
    const bool wasCutShort = cutShort_;
    cutShort_ = false;
    if (auto st = setWriteMark(true); !st) {
        cutShort_ = wasCutShort;
        return st;
    }
    cutShort_ = true;
    discardChanges();  // the image replaces every page
    const size_t after = kHdrWriteMark + 1;
    if (auto st = file_.writeAt(0, image.data(), kHdrWriteMark); !st) return st;
    if (auto st = file_.writeAt(after, image.data() + after, image.size() - after); !st) return st;
    if (auto st = file_.truncate(image.size()); !st) return st;
    cutShort_ = false;
    if (auto st = setWriteMark(false); !st) return st;
    invalidate();
    dirty_ = true;  // the image carries the bumped counter
    return ensureLoaded();
}

// --- tag operations --------------------------------------------------------------------------

Result<CdxTagId> CdxIndex::addTag(const CdxTagDef& def, CdxKeyList keys) {
    if (auto st = checkDef(def); !st) return st;
    if (auto st = prepareKeys(def, keys); !st) return st;
    auto hold = holdWrite();
    if (!hold) return hold.status();
    for (const TagState& t : tags_)
        if (upper(t.info.name) == upper(def.name))
            return Status(ErrorCode::AlreadyExists,
                          "tag " + def.name + " already exists in " + path());
    if (auto st = markDirty(); !st) return st;
    // Header and pages go to the end of the file, so tags keep their creation order.
    const uint64_t headerAt = (fileSize_ + kPageSize - 1) / kPageSize * kPageSize;
    Bytes image(kHeaderSize, '\0');
    const uint32_t root =
        appendTree(image, headerAt + kHeaderSize, keys.flatKeys().data(), keys.recnos().data(),
                   keys.size(), def.keyLength, fillFor(def));
    if (headerAt + image.size() >= kNoPage) return Status(ErrorCode::IoError, path() + " is full");
    headerFor(def, root, reinterpret_cast<uint8_t*>(image.data()));
    if (auto st = file_.writeAt(headerAt, image.data(), image.size()); !st) return st;
    fileSize_ = headerAt + image.size();
    keyTypes_[upper(def.name)] = def.keyType;
    Bytes name = upper(def.name);
    name.resize(kTagNameLength, ' ');
    auto added = treeInsert(directoryTree(), name, static_cast<uint32_t>(headerAt));
    if (!added) return endWrite(added.status());
    if (auto st = endWrite(reloadDirectory()); !st) return st;
    return CdxTagId{upper(def.name)};
}

Status CdxIndex::dropTag(CdxTagId tag) {
    auto hold = holdWrite();
    if (!hold) return hold.status();
    auto state = tagState(tag);
    if (!state) return state.status();
    const TagState dropped = **state;
    std::vector<uint32_t> pages;
    if (auto st = collectPages(treeOf(dropped), pages); !st) return st;
    if (auto st = markDirty(); !st) return st;
    Bytes name = upper(dropped.info.name);
    name.resize(kTagNameLength, ' ');
    auto gone = treeErase(directoryTree(), name, dropped.info.headerOffset);
    if (!gone) return endWrite(gone.status());
    if (!*gone)
        return endWrite(
            damaged(path() + ": tag " + dropped.info.name + " is not in the directory"));
    pages.push_back(dropped.info.headerOffset);
    pages.push_back(dropped.info.headerOffset + kPageSize);
    for (uint32_t page : pages)
        releasePage(page);
    return endWrite(reloadDirectory());
}

Status CdxIndex::rebuild(std::vector<CdxKeyList> keysPerTag) {
    auto hold = holdWrite();
    if (!hold) return hold.status();
    if (keysPerTag.size() != tags_.size())
        return {ErrorCode::InvalidArgument,
                "rebuild needs one key list per tag (" + std::to_string(tags_.size()) + ")"};
    std::vector<CdxTagDef> defs;
    std::vector<bool> known;
    for (const TagState& t : tags_) {
        defs.push_back(t.info);
        known.push_back(t.info.keyTypeKnown);
    }
    auto image = buildImage(defs, &keysPerTag, directory_.counter + 1, &known);
    if (!image) return image.status();
    return writeImage(*image);
}

Status CdxIndex::zap() {
    auto hold = holdWrite();
    if (!hold) return hold.status();
    std::vector<CdxKeyList> empty;
    for (const TagState& t : tags_)
        empty.emplace_back(t.info.keyLength);
    return rebuild(std::move(empty));
}

}  // namespace kelvora::dbf

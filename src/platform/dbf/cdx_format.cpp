#include "platform/dbf/cdx_format.h"

namespace kelvora::dbf::cdx {

namespace {

// An expression from the pool: `len` counts the terminating NUL; text ends at the first NUL.
Result<std::string> poolText(const uint8_t* pool, uint16_t pos, uint16_t len, std::string_view what,
                             std::string_view where) {
    if (len == 0) return std::string();
    if (size_t{pos} + len > kPoolSize)
        return damaged(std::string(where) + ": the " + std::string(what) +
                       " expression lies outside the header");
    const char* text = reinterpret_cast<const char*>(pool + pos);
    return std::string(text, strnlen(text, len));
}

}  // namespace

Result<TagHeader> parseTagHeader(const uint8_t* b, std::string_view where) {
    TagHeader h;
    h.root = le32(b + kHdrRoot);
    h.freeList = le32(b + kHdrFree);
    h.counter = be32(b + kHdrCounter);
    h.keyLength = le16(b + kHdrKeyLength);
    h.options = b[kHdrOptions];
    h.signature = b[kHdrSignature];
    h.descending = le16(b + kHdrDescending) != 0;
    if (h.keyLength == 0 || h.keyLength > kMaxKeyLength)
        return damaged(std::string(where) + ": impossible key length " +
                       std::to_string(h.keyLength));
    if (h.root == kNoPage || h.root % kPageSize != 0 || h.root < kHeaderSize)
        return damaged(std::string(where) + ": bad root page offset " + std::to_string(h.root));
    const uint8_t* pool = b + kHdrPool;
    auto key = poolText(pool, le16(b + kHdrKeyPos), le16(b + kHdrKeyLen), "key", where);
    if (!key) return key.status();
    auto forText = poolText(pool, le16(b + kHdrForPos), le16(b + kHdrForLen), "FOR", where);
    if (!forText) return forText.status();
    h.keyExpression = std::move(*key);
    h.forExpression = std::move(*forText);
    return h;
}

void writeTagHeader(const TagHeader& h, uint8_t* b) {
    std::memset(b, 0, kHeaderSize);
    putLe32(b + kHdrRoot, h.root);
    putLe32(b + kHdrFree, h.freeList);
    putBe32(b + kHdrCounter, h.counter);
    putLe16(b + kHdrKeyLength, h.keyLength);
    b[kHdrOptions] = h.options;
    b[kHdrSignature] = h.signature;
    // Header and page sizes: reserved in the original engine, written by other engines of the
    // format (the independent engine of our fixtures among them); harmless to readers that ignore
    // them.
    putLe16(b + kHdrHeaderSize, kHeaderSize);
    putLe16(b + kHdrPageSize, kPageSize);
    putLe16(b + kHdrDescending, h.descending ? 1 : 0);
    // Pool: key expression and its NUL first, the FOR expression (maybe just a NUL) right after.
    const size_t keyLen = h.keyExpression.size() + 1;
    const size_t forLen = h.forExpression.size() + 1;
    putLe16(b + kHdrKeyPos, 0);
    putLe16(b + kHdrKeyLen, static_cast<uint32_t>(keyLen));
    putLe16(b + kHdrForPos, static_cast<uint32_t>(keyLen));
    putLe16(b + kHdrForLen, static_cast<uint32_t>(forLen));
    std::memcpy(b + kHdrPool, h.keyExpression.data(), h.keyExpression.size());
    std::memcpy(b + kHdrPool + keyLen, h.forExpression.data(), h.forExpression.size());
}

}  // namespace kelvora::dbf::cdx

#pragma once
// Public value types of the compound index layer: tag definitions, tag handles and key lists.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::dbf {

// What the bytes of a tag's keys are. The file does not say: other engines learn it by evaluating
// the key expression, and so must the caller (the table layer knows each expression's type).
// It decides the byte that compressed trailing bytes of a leaf stand for: blank for Character,
// zero for Binary (numbers, dates, datetimes; logicals never use it).
enum class CdxKeyType : uint8_t { Character, Binary };

// Unique keeps one entry per distinct key (the lowest record number). Candidate is unique and
// refuses duplicates. Primary is a candidate that a database container names primary; the index
// file cannot tell it from a candidate, so a tag read back as Candidate may be a primary key.
enum class CdxTagKind : uint8_t { None, Unique, Candidate, Primary };

struct CdxTagDef {
    std::string name;           // at most 10 characters; stored upper case
    std::string keyExpression;  // texts are stored and returned, never evaluated here
    std::string forExpression;  // empty: every row
    CdxTagKind kind = CdxTagKind::None;
    bool descending = false;
    uint16_t keyLength = 0;  // 1..240
    CdxKeyType keyType = CdxKeyType::Character;
};

struct CdxTagInfo : CdxTagDef {
    // False until setKeyType (or addTag here) told the key type; until then keyType reads as
    // Character and pages are written without leaving out trailing bytes, which every reader
    // accepts whatever the keys are.
    bool keyTypeKnown = false;
    uint32_t headerOffset = 0;  // where the tag's header lives; identifies the tag in the file
    uint8_t options = 0;        // the raw option bits of the header
};

// A handle to one tag of an open index (obtained from CdxIndex::findTag): the tag's upper-case
// name, so it stays valid when a rebuild here or at another station moves the tag in the file.
struct CdxTagId {
    std::string name;
    // Where the index last found the tag among its tags: looked at first, always checked by name.
    mutable uint32_t slot = ~uint32_t{0};
    friend bool operator==(const CdxTagId& a, const CdxTagId& b) { return a.name == b.name; }
};

// (key, record number) pairs for a bulk build: keys of one length in one flat buffer.
class CdxKeyList {
  public:
    explicit CdxKeyList(uint16_t keyLength = 0) : keyLength_(keyLength) {}

    void reserve(size_t count) {
        keys_.reserve(count * keyLength_);
        recnos_.reserve(count);
    }
    // `key` is cut or padded with `pad` to the key length.
    void add(std::string_view key, uint32_t recno, char pad = ' ');
    [[nodiscard]] size_t size() const noexcept { return recnos_.size(); }
    [[nodiscard]] bool empty() const noexcept { return recnos_.empty(); }
    [[nodiscard]] uint16_t keyLength() const noexcept { return keyLength_; }
    [[nodiscard]] std::string_view key(size_t i) const {
        return std::string_view(keys_).substr(i * keyLength_, keyLength_);
    }
    [[nodiscard]] uint32_t recno(size_t i) const { return recnos_[i]; }
    [[nodiscard]] const std::string& flatKeys() const noexcept { return keys_; }
    [[nodiscard]] const std::vector<uint32_t>& recnos() const noexcept { return recnos_; }

    // Orders by key bytes (unsigned), then record number.
    void sort();
    [[nodiscard]] bool sorted() const;
    // Keeps the first (lowest record number) entry of each run of equal keys; call after sort().
    void keepFirstOfEachKey();

  private:
    uint16_t keyLength_;
    std::string keys_;
    std::vector<uint32_t> recnos_;
};

}  // namespace kelvora::dbf

#pragma once
// Outcomes of table-engine calls. Expected failures (a lock refused, a file not found, a damaged
// file) are values, never exceptions. Open errors carry the xBase error numbers that the start-up
// repair acts on, so callers can tell "damaged" apart from "in use".

#include <string>
#include <utility>
#include <variant>

namespace kelvora::dbf {

enum class ErrorCode : int {
    Ok = 0,
    NotATable = 15,            // the file is not a table (bad header, impossible lengths)
    MemoInvalid = 41,          // memo file missing or its header invalid
    IndexMismatch = 114,       // the index does not match the table (or a page is unreadable)
    IndexMissing = 1707,       // the structural compound index file is missing
    TableDamaged = 2091,       // e.g. the header's record count disagrees with the file size
    NotFound = 100001,         // no such file or table
    InUse = 100002,            // another process holds the table (exclusive open refused, or shared
                               // open while another holds it exclusively)
    LockRefused = 100003,      // a one-try lock found the row or table held by another
    NumericOverflow = 100004,  // a value does not fit its N field
    InvalidArgument = 100005,  // a caller error: bad field name, record number, type...
    IoError = 100006,          // the operating system refused a read or write
    Unsupported = 100007,      // a field type or file variant this engine does not handle
    AlreadyExists = 100008,    // a create found its target already there
};

class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(ErrorCode code, std::string message) : code_(code), message_(std::move(message)) {}
    static Status success() { return {}; }

    [[nodiscard]] bool ok() const noexcept { return code_ == ErrorCode::Ok; }
    explicit operator bool() const noexcept { return ok(); }
    [[nodiscard]] ErrorCode code() const noexcept { return code_; }
    // The number the start-up repair and messages show (15, 41, 114, 1707, 2091 or our own).
    [[nodiscard]] int number() const noexcept { return static_cast<int>(code_); }
    [[nodiscard]] const std::string& message() const noexcept { return message_; }

  private:
    ErrorCode code_ = ErrorCode::Ok;
    std::string message_;
};

// A value or the Status that explains why there is none.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
    Result(Status error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT
    Result(ErrorCode code, std::string message)
        : v_(std::in_place_index<1>, Status(code, std::move(message))) {}

    [[nodiscard]] bool ok() const noexcept { return v_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    [[nodiscard]] T& value() & { return std::get<0>(v_); }
    [[nodiscard]] const T& value() const& { return std::get<0>(v_); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // The error; a success gives an Ok status.
    [[nodiscard]] Status status() const { return ok() ? Status{} : std::get<1>(v_); }
    [[nodiscard]] ErrorCode code() const noexcept {
        return ok() ? ErrorCode::Ok : std::get<1>(v_).code();
    }

  private:
    std::variant<T, Status> v_;
};

}  // namespace kelvora::dbf

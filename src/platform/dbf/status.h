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

// An outcome: Ok, or an error code with its message. The engine and the system services each
// name their own codes and message text (below, and os::Status).
template <class Code, class Message>
class [[nodiscard]] BasicStatus {
  public:
    using CodeType = Code;
    using MessageType = Message;

    BasicStatus() = default;
    BasicStatus(Code code, Message message) : code_(code), message_(std::move(message)) {}
    static BasicStatus success() { return {}; }

    [[nodiscard]] bool ok() const noexcept { return code_ == Code::Ok; }
    explicit operator bool() const noexcept { return ok(); }
    [[nodiscard]] Code code() const noexcept { return code_; }
    // The code as a number: for the engine, the one the start-up repair and messages show.
    [[nodiscard]] int number() const noexcept { return static_cast<int>(code_); }
    [[nodiscard]] const Message& message() const noexcept { return message_; }

  private:
    Code code_ = Code::Ok;
    Message message_;
};

// A value or the status that explains why there is none.
template <class T, class StatusType>
class [[nodiscard]] BasicResult {
  public:
    using Code = typename StatusType::CodeType;
    using Message = typename StatusType::MessageType;

    BasicResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
    BasicResult(StatusType error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT
    BasicResult(Code code, Message message)
        : v_(std::in_place_index<1>, StatusType(code, std::move(message))) {}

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
    [[nodiscard]] StatusType status() const { return ok() ? StatusType{} : std::get<1>(v_); }
    [[nodiscard]] Code code() const noexcept { return ok() ? Code::Ok : std::get<1>(v_).code(); }

  private:
    std::variant<T, StatusType> v_;
};

using Status = BasicStatus<ErrorCode, std::string>;
template <class T>
using Result = BasicResult<T, Status>;

}  // namespace kelvora::dbf

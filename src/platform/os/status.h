#pragma once
// Outcomes of system-service calls. Expected failures (a file not found, a folder not writable, a
// hook that failed) are values with a code and a message; unexpected failures are exceptions
// (program_error.h).

#include <QString>
#include <utility>
#include <variant>

namespace kelvora::os {

enum class ErrorCode {
    Ok,
    NotFound,     // no such file, printer, page or hook
    IoError,      // the system refused a read or write
    InvalidData,  // a file or an answer that cannot be read (bad JSON, unknown image format...)
    Failed,       // an outside program or service reported failure
};

class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(ErrorCode code, QString message) : code_(code), message_(std::move(message)) {}
    static Status success() { return {}; }

    [[nodiscard]] bool ok() const noexcept { return code_ == ErrorCode::Ok; }
    explicit operator bool() const noexcept { return ok(); }
    [[nodiscard]] ErrorCode code() const noexcept { return code_; }
    [[nodiscard]] const QString& message() const noexcept { return message_; }

  private:
    ErrorCode code_ = ErrorCode::Ok;
    QString message_;
};

// A value or the Status that explains why there is none.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}       // NOLINT: implicit
    Result(Status error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit
    Result(ErrorCode code, QString message)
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
    [[nodiscard]] Status status() const { return ok() ? Status{} : std::get<1>(v_); }

  private:
    std::variant<T, Status> v_;
};

}  // namespace kelvora::os

#pragma once
// Today's date and the time of day come from a Clock handed down with the run state, never from the
// system directly, so due dates, grace days, closed days, time-outs and the refresh timer can be
// tested without sleeping.

#include <QDateTime>

namespace kelvora::os {

class Clock {
  public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;  // local time
    [[nodiscard]] QDate today() const { return now().date(); }
    // Milliseconds from an arbitrary fixed point; never goes backwards (for time-outs).
    [[nodiscard]] virtual qint64 monotonicMs() const = 0;
};

class SystemClock final : public Clock {
  public:
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] qint64 monotonicMs() const override;
};

// A clock that stands still until a test moves it.
class TestClock final : public Clock {
  public:
    explicit TestClock(QDateTime start) : now_(std::move(start)) {}
    [[nodiscard]] QDateTime now() const override { return now_; }
    [[nodiscard]] qint64 monotonicMs() const override { return elapsedMs_; }

    void set(const QDateTime& when) { now_ = when; }
    void advanceMs(qint64 ms) {
        now_ = now_.addMSecs(ms);
        elapsedMs_ += ms;
    }
    void advanceDays(int days) { now_ = now_.addDays(days); }

  private:
    QDateTime now_;
    qint64 elapsedMs_ = 0;
};

}  // namespace kelvora::os

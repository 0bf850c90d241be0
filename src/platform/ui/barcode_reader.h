#pragma once
// The bar-code reader works as a keyboard: it sends "+", a letter, a number and a carriage return.
// The reader is a capture bound to "+": the press starts a collection that takes the following
// keys, upper-cased, until a carriage return, for at most kTotalMs from the "+" and at most
// kPerKeyMs between two keys (both limits inclusive). Time comes from the Clock, so tests move it
// by hand.
//
// The "+" binding is removed while a scan is handled; the collection is then handed (queued) to the
// scan handler, which accepts it or calls giveBack() to type everything back as real key events to
// the focused widget, so a "+" typed by hand still reaches the field that has the focus.

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"

namespace kelvora::ui {

struct ScannedKey {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

struct Scan {
    QString text;             // upper-cased, "\r" for the carriage return
    QList<ScannedKey> typed;  // every key as it came, the starting "+" first
    [[nodiscard]] bool endsWithReturn() const { return text.endsWith(QLatin1Char('\r')); }
    // 'I' or 'T' when the scan is a letter, then the number, then a carriage return; else '\0'.
    [[nodiscard]] QChar kind() const;
    // The text between the letter and the carriage return.
    [[nodiscard]] QString number() const;
};

class BarcodeReader final : public QObject, public KeyCapture {
    Q_OBJECT
  public:
    static constexpr qint64 kTotalMs = 200;
    static constexpr qint64 kPerKeyMs = 100;
    using ScanHandler = std::function<void(const Scan&)>;

    BarcodeReader(HotKeys& hotKeys, const os::Clock& clock, ScanHandler handler,
                  QKeyCombination startKey = QKeyCombination(Qt::Key_Plus));

    // Binds the starting key to the reader (what Ctrl+F9 does after a give-back); disarm unbinds
    // it.
    void arm();
    void disarm();
    [[nodiscard]] bool armed() const;

    // Ends a collection whose time is up (a timer calls it; tests call it after moving the clock).
    void poll();
    // Types the scan back as it came, to the widget that has the focus now.
    void giveBack(const Scan& scan);

    // KeyCapture
    void startCapture() override;
    [[nodiscard]] bool capturing() const override { return capturing_; }
    bool captureKey(const QKeyEvent& event) override;

  private:
    void finish();
    [[nodiscard]] bool timedOut(qint64 now) const;

    HotKeys& hotKeys_;
    const os::Clock& clock_;
    ScanHandler handler_;
    QKeyCombination startKey_;
    QTimer timer_;
    Scan scan_;
    bool capturing_ = false;
    qint64 startedMs_ = 0;
    qint64 lastKeyMs_ = 0;
};

}  // namespace kelvora::ui

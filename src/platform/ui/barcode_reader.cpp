#include "barcode_reader.h"

#include <QApplication>
#include <QWidget>

namespace kelvora::ui {

QChar Scan::kind() const {
    if (text.size() < 2 || !endsWithReturn()) return QChar();
    const QChar first = text.front();
    return first == QLatin1Char('I') || first == QLatin1Char('T') ? first : QChar();
}

QString Scan::number() const {
    if (kind().isNull()) return {};
    return text.mid(1, text.size() - 2);
}

BarcodeReader::BarcodeReader(HotKeys& hotKeys, const os::Clock& clock, ScanHandler handler,
                             QKeyCombination startKey)
    : hotKeys_(hotKeys), clock_(clock), handler_(std::move(handler)), startKey_(startKey) {
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &BarcodeReader::poll);
}

void BarcodeReader::arm() {
    hotKeys_.bindCapture(startKey_, *this, QStringLiteral("barscan"));
}

void BarcodeReader::disarm() {
    // Unbinds only its own binding, so a key since bound to something else is left alone.
    const HotKeys::Binding* b = hotKeys_.binding(startKey_);
    if (b && b->capture == this) hotKeys_.unbind(startKey_);
}

bool BarcodeReader::armed() const {
    const HotKeys::Binding* b = hotKeys_.binding(startKey_);
    return b && b->capture == this;
}

void BarcodeReader::startCapture() {
    if (capturing_) return;
    disarm();  // the starting key is free while a scan is handled
    scan_ = Scan{};
    const QString startText = startKey_.key() == Qt::Key_Plus ? QStringLiteral("+") : QString();
    scan_.typed.append(ScannedKey{startKey_.key(), startKey_.keyboardModifiers(), startText});
    capturing_ = true;
    startedMs_ = lastKeyMs_ = clock_.monotonicMs();
    timer_.start();
}

// Two limits apply, one for the whole scan and one for the gap between keys; passing either ends
// the capture.
bool BarcodeReader::timedOut(qint64 now) const {
    return now - startedMs_ > kTotalMs || now - lastKeyMs_ > kPerKeyMs;
}

bool BarcodeReader::captureKey(const QKeyEvent& event) {
    if (!capturing_) return false;
    const qint64 now = clock_.monotonicMs();
    if (timedOut(now)) {
        finish();
        return false;  // too late for the scan: the key is an ordinary key
    }
    const int key = event.key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
        key == Qt::Key_Meta || key == Qt::Key_AltGr) {
        return true;  // a modifier alone carries nothing; the keys it changes come on their own
    }
    lastKeyMs_ = now;
    const bool isReturn = key == Qt::Key_Return || key == Qt::Key_Enter;
    scan_.typed.append(ScannedKey{key, event.modifiers(), event.text()});
    // `text` is upper-cased for reading, while `typed` keeps each key unchanged for giveBack.
    scan_.text += isReturn ? QStringLiteral("\r") : event.text().toUpper();
    if (isReturn) finish();
    return true;
}

// Ends a scan that stops without Return, when no further key arrives to notice the timeout.
void BarcodeReader::poll() {
    if (capturing_ && timedOut(clock_.monotonicMs())) finish();
}

void BarcodeReader::finish() {
    capturing_ = false;
    timer_.stop();
    QMetaObject::invokeMethod(
        this,
        [this, scan = scan_] {
            if (handler_) handler_(scan);
        },
        Qt::QueuedConnection);
}

// Replays the keys, start key included, to the widget with the focus; without one they are
// dropped. The event queue owns the posted events and deletes them.
void BarcodeReader::giveBack(const Scan& scan) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    for (const ScannedKey& k : scan.typed) {
        QCoreApplication::postEvent(
            target, new TypedKeyEvent(QEvent::KeyPress, k.key, k.modifiers, k.text));
        QCoreApplication::postEvent(
            target, new TypedKeyEvent(QEvent::KeyRelease, k.key, k.modifiers, k.text));
    }
}

}  // namespace kelvora::ui

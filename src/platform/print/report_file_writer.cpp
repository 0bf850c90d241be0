/*
 * Writes lines of text through a QSaveFile, which collects them in a temporary file until commit
 * puts it in place. The calls go open, writeLine for each line, then finish once. The first
 * failure is kept in `status_`; it turns later writes into no-ops and makes finish discard the
 * file.
 */
#include "report_file_writer.h"

#include "platform/os/code_page.h"

namespace kelvora::print {

using os::ErrorCode;
using os::Status;

ReportFileWriter::ReportFileWriter(QString path, TextEncoder encode)
    : path_(std::move(path)), encode_(std::move(encode)) {}

ReportFileWriter::~ReportFileWriter() {
    if (file_) file_->cancelWriting();
}

// Only the first failure is stored, since later ones usually follow from it.
void ReportFileWriter::fail(const QString& what) {
    if (status_.ok())
        status_ =
            Status(ErrorCode::IoError, what + QStringLiteral(" ") + path_ + QStringLiteral(": ") +
                                           (file_ ? file_->errorString() : QString()));
}

Status ReportFileWriter::open() {
    file_ = std::make_unique<QSaveFile>(path_);
    // Never write into the old file in place: a half-written report must not replace a whole one.
    file_->setDirectWriteFallback(false);
    if (!file_->open(QIODevice::WriteOnly)) fail(QStringLiteral("Cannot create"));
    return status_;
}

void ReportFileWriter::writeLine(const QString& line) {
    if (!status_.ok()) return;
    if (!file_) {
        status_ = Status(ErrorCode::IoError, QStringLiteral("Not open: ") + path_);
        return;
    }
    // The caller's encoder wins; without one the text goes through os::encodeText.
    QByteArray bytes = encode_ ? encode_(line) : QByteArray::fromStdString(os::encodeText(line));
    bytes += "\r\n";
    if (file_->write(bytes) != bytes.size()) fail(QStringLiteral("Cannot write"));
}

// Releases the file, so a second call reports "Not open" even after a success.
Status ReportFileWriter::finish() {
    if (!file_)
        return status_.ok() ? Status(ErrorCode::IoError, QStringLiteral("Not open: ") + path_)
                            : status_;
    if (status_.ok() && !file_->commit()) fail(QStringLiteral("Cannot write"));
    if (!status_.ok()) file_->cancelWriting();
    file_.reset();
    return status_;
}

Status writeReportFile(const QString& path, const QStringList& lines, const TextEncoder& encode) {
    ReportFileWriter writer(path, encode);
    if (Status s = writer.open(); !s) return s;
    // Write errors need no check here: finish returns the first one.
    for (const QString& line : lines)
        writer.writeLine(line);
    return writer.finish();
}

}  // namespace kelvora::print

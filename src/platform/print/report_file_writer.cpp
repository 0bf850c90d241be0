#include "report_file_writer.h"

#include "platform/os/code_page.h"

namespace kelvora::print {

using os::ErrorCode;
using os::Status;

ReportFileWriter::ReportFileWriter(QString path, TextEncoder encode)
    : path_(std::move(path)), encode_(std::move(encode)) {}

// Without finish() the file beside is dropped and an old file stays.
ReportFileWriter::~ReportFileWriter() = default;

void ReportFileWriter::fail(const dbf::Status& cause) {
    if (status_.ok()) status_ = Status(ErrorCode::IoError, os::Files::text(cause));
}

Status ReportFileWriter::open() {
    // Never written into the old file in place: a half-written report must not replace a whole one.
    file_ = std::make_unique<os::FileReplacement>(path_);
    if (dbf::Status s = file_->open(); !s) fail(s);
    return status_;
}

void ReportFileWriter::writeLine(const QString& line) {
    if (!status_.ok()) return;
    if (!file_) {
        status_ = Status(ErrorCode::IoError, QStringLiteral("Not open: ") + path_);
        return;
    }
    QByteArray bytes = encode_ ? encode_(line) : QByteArray::fromStdString(os::encodeText(line));
    bytes += "\r\n";
    if (dbf::Status s = file_->write(bytes); !s) fail(s);
}

Status ReportFileWriter::finish() {
    if (!file_)
        return status_.ok() ? Status(ErrorCode::IoError, QStringLiteral("Not open: ") + path_)
                            : status_;
    if (status_.ok())
        if (dbf::Status s = file_->commit(); !s) fail(s);
    file_.reset();  // after a failure: the file beside removed, the old one as it was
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

#pragma once
// The text files that reports write (lists saved to a file): CR LF line ends, the shop's code page,
// an existing file replaced only once the new one is completely written. A failed write is reported
// and the old file stays as it was; success is claimed only after the file is on disk.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/os/files.h"
#include "platform/os/status.h"
#include "raw_text_printer.h"

namespace kelvora::print {

class ReportFileWriter {
  public:
    explicit ReportFileWriter(QString path, TextEncoder encode = {});
    ~ReportFileWriter();  // without finish(): nothing is written, an old file stays
    ReportFileWriter(const ReportFileWriter&) = delete;
    ReportFileWriter& operator=(const ReportFileWriter&) = delete;

    [[nodiscard]] os::Status open();
    // Remembers the first failure; later lines are then dropped.
    void writeLine(const QString& line);
    // Puts the file in place of the old one. The first failure of open, write or commit.
    [[nodiscard]] os::Status finish();

    [[nodiscard]] const QString& path() const noexcept { return path_; }

  private:
    void fail(const dbf::Status& cause);
    QString path_;
    TextEncoder encode_;
    std::unique_ptr<os::FileReplacement> file_;
    os::Status status_;
};

// Writes the whole file at once.
[[nodiscard]] os::Status writeReportFile(const QString& path, const QStringList& lines,
                                         const TextEncoder& encode = {});

}  // namespace kelvora::print

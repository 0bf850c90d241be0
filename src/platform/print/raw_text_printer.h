#pragma once
// Raw text printing for the receipt printer: the bytes go to the queue as they are (a CUPS raw
// job), with CR LF line ends and a form feed that ejects the page.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/os/status.h"

namespace kelvora::print {

using TextEncoder = std::function<QByteArray(const QString&)>;

// The bytes of a raw text job: each line encoded (Windows-1252 unless told), ended by CR LF, then a
// form feed.
[[nodiscard]] QByteArray rawTextJob(const QStringList& lines, const TextEncoder& encode = {});

class RawTextPrinter {
  public:
    virtual ~RawTextPrinter() = default;
    // Sends one job; the result tells whether the print system took all of it.
    [[nodiscard]] virtual os::Status printRaw(const QString& queue, const QString& title,
                                              const QByteArray& bytes) = 0;
};

// A CUPS raw job through libcups.
class CupsRawTextPrinter final : public RawTextPrinter {
  public:
    [[nodiscard]] os::Status printRaw(const QString& queue, const QString& title,
                                      const QByteArray& bytes) override;
};

// Keeps every job for tests.
class RecordingRawTextPrinter final : public RawTextPrinter {
  public:
    struct Job {
        QString queue;
        QString title;
        QByteArray bytes;
    };
    [[nodiscard]] os::Status printRaw(const QString& queue, const QString& title,
                                      const QByteArray& bytes) override;
    std::vector<Job> jobs;
    os::Status answer;
};

}  // namespace kelvora::print

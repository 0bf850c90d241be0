/*
 * Builds the bytes of a raw text job and hands them to CUPS, or records them. The CUPS path runs
 * in a fixed order: create the job, start its one document, write the bytes, finish.
 */
#include "raw_text_printer.h"

#include <cups/cups.h>

#include "platform/os/code_page.h"

namespace kelvora::print {

using os::ErrorCode;
using os::Status;

QByteArray rawTextJob(const QStringList& lines, const TextEncoder& encode) {
    QByteArray out;
    for (const QString& line : lines) {
        // An empty std::function tests false, which selects the default encoding.
        out += encode ? encode(line) : QByteArray::fromStdString(os::encodeText(line));
        out += "\r\n";
    }
    out += '\f';
    return out;
}

Status CupsRawTextPrinter::printRaw(const QString& queue, const QString& title,
                                    const QByteArray& bytes) {
    const QByteArray name = queue.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
    // Job 0 means none was created, so there is nothing to cancel yet.
    if (job == 0)
        return {ErrorCode::Failed, QStringLiteral("Cannot print on ") + queue +
                                       QStringLiteral(": ") +
                                       QString::fromUtf8(cupsLastErrorString())};
    const auto failAndCancel = [&](const char* step) {
        // The error text is read before the cancel call, which can replace CUPS's last error with
        // its own.
        const QString why = QString::fromUtf8(cupsLastErrorString());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return Status(ErrorCode::Failed, QStringLiteral("Printing on ") + queue +
                                             QStringLiteral(" failed (") + QLatin1String(step) +
                                             QStringLiteral("): ") + why);
    };
    // The closing 1 marks this as the job's last document, and the raw format keeps filters from
    // changing the bytes.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return failAndCancel("start");
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(),
                             static_cast<size_t>(bytes.size())) != HTTP_STATUS_CONTINUE)
        return failAndCancel("write");
    // IPP success codes run up to this one, so only a higher status is a failure.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return failAndCancel("finish");
    return {};
}

Status RecordingRawTextPrinter::printRaw(const QString& queue, const QString& title,
                                         const QByteArray& bytes) {
    jobs.push_back({queue, title, bytes});
    return answer;
}

}  // namespace kelvora::print

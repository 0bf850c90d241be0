/*
 * Checks how the receipt printer is picked by its queue name and which bytes a receipt sends to
 * it. The lookup runs on fixed lists of queues and the byte test on a printer that records its
 * jobs, so neither needs a real printer; the last test uses the CUPS printer against a server that
 * cannot be reached.
 */
#include "platform/print/printers.h"

#include <gtest/gtest.h>

#include "platform/print/raw_text_printer.h"

namespace kelvora::print {
namespace {

// A match needs both "generic" and "text", in either order and in any case. One of the words alone
// is not enough, and an empty name does not match.
TEST(Printers, GenericTextOnlyByQueueName) {
    const struct {
        const char* queue;
        bool generic;
    } cases[] = {
        {"Generic_Text_Only", true}, {"generic-text", true},
        {"TEXT_GENERIC_2", true},    {"GenericTextPrinter", true},
        {"Generic_PCL", false},      {"Text_Only", false},
        {"HP_LaserJet", false},      {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isGenericTextOnly(QString::fromUtf8(c.queue)), c.generic) << c.queue;
}

TEST(Printers, FindsTheReceiptPrinterInTheInstalledList) {
    const FixedPrinterCatalog none({QStringLiteral("HP_LaserJet"), QStringLiteral("Zebra")},
                                   QStringLiteral("HP_LaserJet"));
    EXPECT_FALSE(findGenericTextPrinter(none).has_value());
    const FixedPrinterCatalog some(
        {QStringLiteral("HP_LaserJet"), QStringLiteral("generic_text_only"), QStringLiteral("b")},
        QStringLiteral("HP_LaserJet"));
    // The name comes back spelled as in the list, and the default printer is not used in its
    // place.
    EXPECT_EQ(findGenericTextPrinter(some), QStringLiteral("generic_text_only"));
}

TEST(RawText, ReceiptBytesAreExact) {
    const QStringList lines = {
        QStringLiteral("        SALE RECEIPT - 03/07/2026 - TRX 1042"),
        QString(),
        QStringLiteral("Caf\u00e9 Pawn \u20ac"),
        QStringLiteral(" -----------------------------------------"),
    };
    RecordingRawTextPrinter printer;
    ASSERT_TRUE(printer
                    .printRaw(QStringLiteral("Generic_Text_Only"), QStringLiteral("Receipt"),
                              rawTextJob(lines))
                    .ok());
    ASSERT_EQ(printer.jobs.size(), 1u);
    // Every line ends in CR LF, the empty one too, and a form feed closes the job. The accented
    // letter and the euro sign become one byte each, E9 and 80, as in Windows-1252.
    const QByteArray expected =
        "        SALE RECEIPT - 03/07/2026 - TRX 1042\r\n"
        "\r\n"
        "Caf\xe9 Pawn \x80\r\n"
        " -----------------------------------------\r\n"
        "\f";
    EXPECT_EQ(printer.jobs[0].bytes, expected);
    EXPECT_EQ(printer.jobs[0].queue, QStringLiteral("Generic_Text_Only"));
}

TEST(RawText, CupsFailureIsReportedNotClaimedAsPrinted) {
    // Point libcups at a server that is not there, so the test never touches a real queue.
    qputenv("CUPS_SERVER", "/nonexistent/kelvora-cups.sock");
    CupsRawTextPrinter printer;
    const os::Status s =
        printer.printRaw(QStringLiteral("Generic_Text_Only"), QStringLiteral("Receipt"),
                         rawTextJob({QStringLiteral("x")}));
    EXPECT_EQ(s.code(), os::ErrorCode::Failed);
    EXPECT_FALSE(s.message().isEmpty());
    // The variable holds for the whole process, so it is removed for the tests that follow. The
    // checks above are EXPECTs, so a failed one still gets here.
    qunsetenv("CUPS_SERVER");
}

}  // namespace
}  // namespace kelvora::print

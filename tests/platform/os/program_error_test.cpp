/*
 * Covers the trail of named program scopes and the guarded wrapper that turns an exception into a
 * report. ProgramScope pushes a frame when built and pops it when destroyed, and a report takes
 * its program name from the scope in which the exception arose. CapturedFailures collects the
 * reports for the tests to read. The error handler is shared by the whole process, so a test that
 * changes it must put it back.
 */
#include "platform/os/program_error.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <optional>

#include "support/captured_failures.h"

namespace kelvora::os {
namespace {

using kelvora::testing::CapturedFailures;

// Passes the length along with the pointer, so the conversion does not depend on a terminating
// zero.
QStringList names(const std::vector<ScopeFrame>& frames) {
    QStringList out;
    for (const auto& f : frames)
        out << QString::fromUtf8(f.name.data(), static_cast<qsizetype>(f.name.size()));
    return out;
}

TEST(ProgramScope, PushesAndPopsWithNamesAndLines) {
    EXPECT_EQ(ProgramScope::depth(), 0u);
    {
        ProgramScope outer("MainBrow");
        // Takes off one line to get the line of the scope above; the two statements must stay next
        // to each other.
        const auto outerLine = std::source_location::current().line() - 1;
        {
            ProgramScope inner("PrintReport");
            EXPECT_EQ(names(ProgramScope::stack()),
                      (QStringList{QStringLiteral("MainBrow"), QStringLiteral("PrintReport")}));
        }
        ASSERT_EQ(ProgramScope::depth(), 1u);
        EXPECT_EQ(ProgramScope::stack().front().where.line(), outerLine);
    }
    EXPECT_EQ(ProgramScope::depth(), 0u);
}

TEST(Guarded, QueuedActionsReachTheHandler) {
    CapturedFailures failures;
    bool afterRan = false;
    QTimer::singleShot(0, guarded([] {
                           ProgramScope scope("BarScan");
                           throw ProgramError(QStringLiteral("bad scan"));
                       }));
    QTimer::singleShot(0, [&] { afterRan = true; });
    // Runs both queued timers in the order they were set; if the exception escaped the first, the
    // second would not run.
    QCoreApplication::processEvents();
    ASSERT_EQ(failures.reports.size(), 1u);
    // Unwinding destroys the scope before a catch block runs, so its name has to be kept from
    // before that.
    EXPECT_EQ(failures.reports[0].program, QStringLiteral("BarScan"));
    EXPECT_TRUE(afterRan);  // the loop went on with the next event
}

// The first exception is caught by the test itself and must not be reported. If its trail were
// kept, the second failure would wrongly carry the name InnerCaught.
TEST(Guarded, AHandledExceptionLeavesNoStaleTrail) {
    CapturedFailures failures;
    try {
        ProgramScope scope("InnerCaught");
        throw std::runtime_error("handled inside");
    } catch (const std::runtime_error&) {
    }
    guarded([] {
        ProgramScope scope("Later");
        throw std::logic_error("later failure");
    })();
    ASSERT_EQ(failures.reports.size(), 1u);
    EXPECT_EQ(failures.reports[0].program, QStringLiteral("Later"));
}

TEST(Guarded, WithoutAHandlerTheFailureIsOnlyLogged) {
    // An empty handler switches reporting off and the call hands back the old one, restored below
    // for later tests.
    const ErrorHandler previous = setErrorHandler({});
    EXPECT_NO_THROW(guarded([] { throw ProgramError(QStringLiteral("nobody listens")); })());
    setErrorHandler(previous);
}

}  // namespace
}  // namespace kelvora::os

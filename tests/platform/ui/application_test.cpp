// The application object catches what an event handler throws, hands it to the error handler with
// the procedure that failed, and the event loop carries on.
#include "platform/ui/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "platform/os/program_error.h"
#include "support/captured_failures.h"

namespace kelvora::ui {
namespace {

using kelvora::testing::CapturedFailures;
using os::FailureReport;
using os::ProgramError;
using os::ProgramScope;
using os::ScopeFrame;

QStringList names(const std::vector<ScopeFrame>& frames) {
    QStringList out;
    for (const auto& f : frames)
        out << QString::fromUtf8(f.name.data(), static_cast<qsizetype>(f.name.size()));
    return out;
}

void failingStep() {
    ProgramScope scope("FeeCharg");
    throw ProgramError(QStringLiteral("Variable 'loanvl' is not found"));
}
constexpr int kFailingLine = __LINE__ - 2;

// Throws from inside its event handler, as a form's button code would.
class Thrower : public QObject {
  public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            ProgramScope scope("PawnDet");
            failingStep();
        }
        if (e->type() == QEvent::Type(QEvent::User + 1)) {
            ProgramScope scope("Reports");
            throw std::runtime_error("disk full");
        }
        return QObject::event(e);
    }
};

TEST(Application, CatchesWhatAnEventHandlerThrowsAndCarriesOn) {
    CapturedFailures failures;
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(QEvent::User + 1)));
    QCoreApplication::processEvents();

    ASSERT_EQ(failures.reports.size(), 2u);
    const FailureReport& first = failures.reports[0];
    EXPECT_EQ(first.message, QStringLiteral("Variable 'loanvl' is not found"));
    EXPECT_EQ(first.program, QStringLiteral("FeeCharg"));
    EXPECT_EQ(first.line, kFailingLine);
    EXPECT_TRUE(first.file.endsWith(QStringLiteral("application_test.cpp")));
    EXPECT_EQ(names(first.stack),
              (QStringList{QStringLiteral("PawnDet"), QStringLiteral("FeeCharg")}));

    // A plain exception still names the procedure it left.
    const FailureReport& second = failures.reports[1];
    EXPECT_EQ(second.message, QStringLiteral("disk full"));
    EXPECT_EQ(second.program, QStringLiteral("Reports"));
    EXPECT_EQ(ProgramScope::depth(), 0u);
}

TEST(Application, DirectSendIsCaughtToo) {
    CapturedFailures failures;
    Thrower thrower;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    ASSERT_EQ(failures.reports.size(), 1u);
    EXPECT_EQ(failures.reports[0].program, QStringLiteral("FeeCharg"));
}

}  // namespace
}  // namespace kelvora::ui

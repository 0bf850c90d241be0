#include "platform/os/program_error.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <optional>

namespace kelvora::os {
namespace {

// Captures what reaches the error handler for one test.
class CapturedFailures {
  public:
    CapturedFailures()
        : previous_(setErrorHandler([this](const FailureReport& r) { reports.push_back(r); })) {}
    ~CapturedFailures() { setErrorHandler(previous_); }
    std::vector<FailureReport> reports;

  private:
    ErrorHandler previous_;
};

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
    EXPECT_TRUE(first.file.endsWith(QStringLiteral("program_error_test.cpp")));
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

TEST(Guarded, QueuedActionsReachTheHandler) {
    CapturedFailures failures;
    bool afterRan = false;
    QTimer::singleShot(0, guarded([] {
                           ProgramScope scope("BarScan");
                           throw ProgramError(QStringLiteral("bad scan"));
                       }));
    QTimer::singleShot(0, [&] { afterRan = true; });
    QCoreApplication::processEvents();
    ASSERT_EQ(failures.reports.size(), 1u);
    EXPECT_EQ(failures.reports[0].program, QStringLiteral("BarScan"));
    EXPECT_TRUE(afterRan);  // the loop went on with the next event
}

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
    const ErrorHandler previous = setErrorHandler({});
    EXPECT_NO_THROW(guarded([] { throw ProgramError(QStringLiteral("nobody listens")); })());
    setErrorHandler(previous);
}

}  // namespace
}  // namespace kelvora::os

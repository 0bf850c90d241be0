#pragma once
// A station over a small shop for the posting tests: the shop's tables in a data folder, the
// station's LOCAL (station 1, a label printer) and the label layouts in its program folder, the
// TRX and LCTemp cursors, and recorders in place of what the posting calls outside the tables:
// the main window, the bill, the firearm log, the payment-period rule and the printers.

#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QTime>
#include <deque>

#include "core/library_tables.h"
#include "core/print_report.h"
#include "platform/print/printers.h"
#include "platform/ui/form.h"
#include "station_support.h"
#include "transactions/posting/posting.h"
#include "transactions/tables/trx_types.h"
#include "transactions/window/qcheck.h"

namespace kelvora::transactions::test {

inline dbf::Value day(int y, int m, int d) {
    return dbf::Value::date(dbf::Date::fromYmd(y, m, d));
}

// What went to the printer.
class PrintSink final : public core::ReportOutput {
  public:
    struct Job {
        QString layout;
        QString printer;
        int copies = 0;
        int rows = 0;
    };
    os::Status print(const print::RenderPlan& plan, const print::PrintRequest& request) override {
        if (failing) return os::Status(os::ErrorCode::Failed, QStringLiteral("printer jammed"));
        jobs.push_back({request.documentName, request.printerName, request.copies, plan.rows});
        lastPlan = plan;
        return {};
    }
    void preview(const print::RenderPlan& plan, const QString& title) override {
        jobs.push_back({title, QStringLiteral("preview"), 0, plan.rows});
    }
    std::vector<Job> jobs;
    bool failing = false;  // every print fails
    print::RenderPlan lastPlan;
};

// The main window's side, recorded call by call.
class WindowCalls final : public TrxWindow {
  public:
    void prepareTrxPanel(const TrxPanel&) override { calls.push_back("prepare"); }
    void clearTotals() override { calls.push_back("clearTotals"); }
    void bindPrintAndCancel() override { calls.push_back("bind"); }
    void hideForPosting() override { calls.push_back("hide"); }
    void resetTrxPanel() override { calls.push_back("resetPanel"); }
    void unbindPrintAndCancel() override { calls.push_back("unbind"); }
    void showAfterPosting() override { calls.push_back("show"); }
    void refreshAfterPosting() override { calls.push_back("refresh"); }
    // Answers from a field the test can set and leaves no trace in calls, so asking does not
    // disturb the recorded order.
    int ticketRowsStillShown(std::string_view) override { return rowsStillShown; }
    void returnToList() override { calls.push_back("returnToList"); }
    std::vector<std::string> calls;
    int rowsStillShown = 0;
};

// The firearm log as the posting sees it: each call recorded.
class FirearmCalls final : public FirearmSteps {
  public:
    void begin(core::RunState&) override { ++begun; }
    void Falog(core::RunState& rs, std::string_view proccode, bool faout,
               bool showcancel) override {
        // The item is read from the run state's variables at the moment of the call and copied as
        // bytes. A missing variable is recorded as an empty string, so the test's comparison fails
        // instead of the program.
        const dbf::Value* item = rs.vars.find("item_no");
        logged.push_back(
            {item ? item->bytes() : std::string(), std::string(proccode), faout, showcancel});
    }
    // Turns true with the first logged firearm and stays true, whatever the category or direction
    // of that entry was.
    bool form4473Collected() const override { return !logged.empty(); }
    void FAD(core::RunState&) override { ++fadOpened; }
    struct Entry {
        std::string item;
        std::string code;
        bool faout;
        bool showcancel;
    };
    std::vector<Entry> logged;
    int begun = 0;
    int fadOpened = 0;
};

// Public: the tables of cases below work on it from outside.
class PostingTest : public ShopTest {
  public:
    PostingTest() {
        makeShopWith("0000099", "000000", false, 1);
        for (const char* layout : {"itemlbl.kly", "itemlbl1.kly"})
            QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") + QLatin1String(layout),
                        QString::fromStdString(program(1) + "/" + layout));
        setLocal({{"LBL_PRT", text("Label printer")}, {"LABELS_PG", num(0)}});
        st = station(1);
        // A print gives the focus back through GetFocus once the printer is chosen.
        st->ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& form) { form.done(0); });
        // The label quantity prompts: answered from labelAnswers in turn (0 cancels), then with
        // the proposed 1.
        st->ui.onForm(QStringLiteral("qcheck"), [this](ui::Form& form) {
            labelPrompts.push_back(form.windowTitle());
            if (labelAnswers.empty()) {
                form.accept();
                return;
            }
            const int answer = labelAnswers.front();
            labelAnswers.pop_front();
            if (answer == 0) {
                form.reject();
                return;
            }
            dynamic_cast<QcheckForm&>(form).quantityBox()->setText(QString::number(answer));
            form.accept();
        });
        rs().curdate = st->clock.today();
        EXPECT_TRUE(core::CreateTrxCursor(rs()).ok());
        EXPECT_TRUE(core::CreateLCTemp(rs()).ok());
        services.window = &window;
        services.firearm = &firearm;
        services.print = &print;
        services.specialCode = [](core::RunState&, std::string_view category) {
            return std::string(category.substr(0, 4) == "FIRE" ? "FALOG     " : "          ");
        };
        services.paymentPeriod = [](core::RunState&, const dbf::WorkArea&) {
            return LoanPeriod{dbf::Date::fromYmd(2027, 1, 20), dbf::Date::fromYmd(2027, 2, 24)};
        };
    }
    ~PostingTest() override { st.reset(); }

    core::RunState& rs() { return st->rs; }
    [[nodiscard]] std::string programFolder() const { return program(1); }
    [[nodiscard]] std::string dataFolder() const { return data(); }

    void setLocal(const Fields& fields) {
        // A separate session on the program folder, closed before returning. A failed ASSERT
        // leaves this function only, and the caller goes on.
        dbf::Session session({program(1)});
        auto local = session.open("LOCAL");
        ASSERT_TRUE(local.ok());
        ASSERT_TRUE((*local)->goTo(1).ok());
        for (const auto& [name, value] : fields)
            ASSERT_TRUE((*local)->replace(name, value).ok()) << name;
        ASSERT_TRUE(session.closeAll().ok());
    }
    void setParams(const Fields& fields) {
        dbf::WorkArea& params = area("PARAMS");
        ASSERT_TRUE(params.goTo(1).ok());
        for (const auto& [name, value] : fields)
            ASSERT_TRUE(params.replace(name, value).ok()) << name;
    }

    // An area of the station's session (opened when needed).
    dbf::WorkArea& area(const std::string& alias) {
        // An area already open is returned as it stands, with its current row. The selection
        // keeper surrounds just the opening of a new one.
        dbf::WorkArea* a = rs().db().area(alias);
        if (a == nullptr) {
            core::SelectionKeeper keep(rs().db());
            auto opened = rs().db().open(alias);
            EXPECT_TRUE(opened.ok()) << alias << ": " << opened.status().message();
            a = *opened;
        }
        return *a;
    }
    uint32_t add(const std::string& alias, const Fields& fields, bool deleted = false) {
        dbf::WorkArea& a = area(alias);
        auto added = a.appendBlank();
        EXPECT_TRUE(added.ok());
        for (const auto& [name, value] : fields)
            EXPECT_TRUE(a.replace(name, value).ok()) << alias << "." << name;
        // The deletion mark is set before the commit, so the row is written with it in one go.
        if (deleted) {
            EXPECT_TRUE(a.deleteRow().ok());
        }
        EXPECT_TRUE(a.commit().ok());
        EXPECT_TRUE(a.flush().ok());
        return added.ok() ? *added : 0;
    }
    // A TRX line of the type, entered on 2026-12-20 at 09:00.
    uint32_t line(TrxType type, Fields fields) {
        // The type goes in front and the number, date and time go behind the caller's fields. As
        // fields are replaced in order, a caller's own DATE or TIME would be overwritten here.
        fields.insert(fields.begin(), {"TRX_TYPE", text(storedTrxType(type))});
        fields.push_back({"TRX_NO", text("000000")});
        fields.push_back({"DATE", day(2026, 12, 20)});
        fields.push_back({"TIME", text("09:00:00")});
        // The run state must agree with the cursor: one more item for the row, and the type number
        // of the latest line.
        rs().trx.items += 1;
        rs().trx.trxtypeno = trxTypeNumber(type).value_or(0);
        return add("TRX", fields);
    }
    // A field that cannot be read gives a default value. number then answers -1 and bytes answers
    // "?", so a wrong name or type does not pass for zero or blank.
    dbf::Value at(const std::string& alias, uint32_t recno, const char* name) {
        dbf::WorkArea& a = area(alias);
        EXPECT_TRUE(a.goTo(recno).ok());
        auto v = a.field(name);
        return v.ok() ? *v : dbf::Value();
    }
    bool deletedAt(const std::string& alias, uint32_t recno) {
        dbf::WorkArea& a = area(alias);
        EXPECT_TRUE(a.goTo(recno).ok());
        return a.deleted();
    }
    uint32_t rows(const std::string& alias) {
        auto n = area(alias).recordCount();
        return n.ok() ? *n : 0;
    }
    double number(const std::string& alias, uint32_t recno, const char* name) {
        const dbf::Value v = at(alias, recno, name);
        return v.type() == dbf::ValueType::Numeric ? v.number() : -1;
    }
    std::string bytes(const std::string& alias, uint32_t recno, const char* name) {
        const dbf::Value v = at(alias, recno, name);
        return v.type() == dbf::ValueType::Character ? v.bytes() : std::string("?");
    }
    std::string trimmed(const std::string& alias, uint32_t recno, const char* name) {
        std::string s = bytes(alias, recno, name);
        // Strips the padding of a fixed-width field at the end only, so a leading blank still
        // shows in a comparison.
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    std::string lastTrx() { return trimmed("PARAMS", 1, "LAST_TRX"); }

    // Posting at 2026-12-21 14:12:05.
    PostingOutcome post(int fintrx = 1,
                        const QDateTime& when = QDateTime(QDate(2026, 12, 21), QTime(14, 12, 5))) {
        // The clock is moved to the day after the lines were entered, which lets a test tell the
        // entry date from the posting time.
        st->clock.set(when);
        auto outcome = FinTrxV(rs(), fintrx, services);
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(PostingOutcome::Failed);
    }

    std::unique_ptr<Station> st;
    WindowCalls window;
    FirearmCalls firearm;
    PrintSink sink;
    std::deque<int> labelAnswers;
    QStringList labelPrompts;  // the titles of the label quantity prompts
    print::FixedPrinterCatalog printers{{QStringLiteral("Label printer")},
                                        QStringLiteral("Label printer")};
    // Built from printers and sink, so it has to stay declared below both.
    core::PrintServices print{printers, sink};
    PostingServices services;
};

}  // namespace kelvora::transactions::test

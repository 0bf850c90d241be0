/*
 * Gives the fee tests their tables and two ways to look at them. Rows are written through the
 * shared session db, while feeRows and storedField open a session of their own, and fileBytes
 * flushes db and reads the raw file, so checks do not rest on what an open cursor holds. runEditor
 * registers its handler for the form before it calls fees, which then runs the form against the
 * pending PARAMS record.
 */
#pragma once
// The category fixture's data folder plus FEES and the shop record PARAMS, with helpers to put fee
// rows in, describe the rows afterwards and run the fee editor under a pending PARAMS edit.

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <sstream>

#include "category_fixture.h"
#include "config/fee_tables.h"
#include "config/fees_form.h"
#include "config/workstation_tables.h"
#include "core/record_fields.h"

namespace kelvora::config::test {

struct FeeRow {
    int set;
    int type;
    int number;
    int part = 1;
    // Applied after the defaults in addFees, so a field named here replaces its default.
    std::vector<dbf::FieldAssignment> values = {};
    bool deleted = false;
};

class FeeFixture : public CategoryFixture {
  public:
    // The base SetUp comes first because the tables are created in its folder. PARAMS gets one
    // record and is closed again; pendingParams reopens it when needed.
    void SetUp() override {
        CategoryFixture::SetUp();
        createTable(feesTable());
        createTable(paramsTable());
        auto params = db.open("PARAMS");
        ASSERT_TRUE(params.ok());
        ASSERT_TRUE((*params)->appendBlank().ok());
        ASSERT_TRUE((*params)
                        ->replace({{"FLAGS", dbf::Value::character(noFlags())},
                                   {"LAST_TRX", dbf::Value::character("000000")}})
                        .ok());
        ASSERT_TRUE(db.close("PARAMS").ok());
    }

    dbf::WorkArea& feesArea() {
        if (dbf::WorkArea* a = db.area("FEES")) return *a;
        auto opened = db.open("FEES");
        EXPECT_TRUE(opened.ok());
        return **opened;
    }

    // Rows are appended in list order, so in an empty table the first is record 1, the number
    // storedField expects. The defaults, rate 10 for type 1 and 30 default days, make a complete
    // markup period.
    void addFees(const std::vector<FeeRow>& rows) {
        dbf::WorkArea& fees = feesArea();
        for (const FeeRow& row : rows) {
            ASSERT_TRUE(fees.appendBlank().ok());
            std::vector<dbf::FieldAssignment> values = {
                {"SET_NO", dbf::Value::number(row.set)},
                {"FEETYPE", dbf::Value::number(row.type)},
                {"FEE_NO", dbf::Value::number(row.number)},
                {"PART_NO", dbf::Value::number(row.part)},
                {"PERC1", dbf::Value::number(row.type == 1 ? 10 : 0)},
                {"DEF_DAYS", dbf::Value::number(30)},
                {"FLAGS", dbf::Value::character(noFeeFlags())},
            };
            // The test's values follow the defaults in one list, and the later assignment to a
            // field counts: PERC1 10 followed by PERC1 7 stores 7.
            values.insert(values.end(), row.values.begin(), row.values.end());
            ASSERT_TRUE(fees.replace(values).ok());
            if (row.deleted) {
                ASSERT_TRUE(fees.deleteRow().ok());
            }
        }
    }

    // The rows in record order: each key, "x" before a deleted one ("1111 x1121 1211").
    std::string feeRows() {
        dbf::Session fresh({folder()});
        auto fees = fresh.open("FEES");
        EXPECT_TRUE(fees.ok());
        std::ostringstream out;
        // The count includes deleted records, which is how they come to be listed with their "x".
        const uint32_t count = (*fees)->recordCount().value();
        for (uint32_t r = 1; r <= count; ++r) {
            EXPECT_TRUE((*fees)->goTo(r).ok());
            const auto n = [&](const char* f) {
                return static_cast<int>(core::numberOf(**fees, f));
            };
            out << (r > 1 ? " " : "") << ((*fees)->deleted() ? "x" : "")
                << feeKey(n("SET_NO"), n("FEETYPE"), n("FEE_NO"), n("PART_NO"));
        }
        return out.str();
    }

    dbf::Value storedField(uint32_t recno, const char* field) {
        dbf::Session fresh({folder()});
        auto fees = fresh.open("FEES");
        EXPECT_TRUE(fees.ok());
        EXPECT_TRUE((*fees)->goTo(recno).ok());
        return *(*fees)->field(field);
    }

    QByteArray fileBytes(const char* name) {
        (void)db.flushAll();
        QFile file(QString::fromStdString(folder() + "/" + name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The shop-parameters form's pending edit: PARAMS in row buffering under its record lock.
    dbf::WorkArea& pendingParams() {
        dbf::WorkArea* params = db.area("PARAMS");
        if (params == nullptr) params = *db.open("PARAMS");
        EXPECT_TRUE(params->goTop().ok());
        // From here a replace on PARAMS stays pending until commit or revert.
        EXPECT_TRUE(params->setBuffering(dbf::Buffering::PessimisticRow).ok());
        return *params;
    }

    // Runs the fee editor; `play` acts as the person and must close the form.
    void runEditor(std::function<void(FeesForm&)> play) {
        // The handler keeps its own copy of `play`. If `play` leaves the form open, the Exit
        // button is clicked for it.
        ui.onForm(QStringLiteral("fees"), [play](ui::Form& form) {
            auto& editor = dynamic_cast<FeesForm&>(form);
            play(editor);
            if (!editor.isClosed()) editor.exitButton->click();
        });
        fees(state, pendingParams());
    }
};

}  // namespace kelvora::config::test

// The chart module over a pair of tables written through the engine: what it reads, the chart it
// builds and renders, the window, the printed page and the failures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCoreApplication>
#include <QFile>
#include <QHorizontalStackedBarSeries>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QValueAxis>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/chart/chart_colors.h"
#include "platform/chart/chart_page.h"
#include "platform/chart/chart_spec.h"
#include "platform/chart/chart_view.h"
#include "platform/chart/chart_window.h"
#include "platform/chart/yorl_chart.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/print/page_painter.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/qt_ui.h"
#include "platform/ui/scripted_ui.h"
#include "support/chart_tables.h"

namespace kelvora::chart {
namespace {

using testing::ChartTables;
using testing::DataRow;
using testing::kSummaryRows;
using testing::Property;
using testing::put;
using testing::summaryProperties;

ChartSpec readBack(const ChartTables& tables) {
    auto spec = readChartSpec(tables.propertiesPath(), tables.dataPath());
    EXPECT_TRUE(spec.ok()) << spec.status().message().toStdString();
    return spec.ok() ? *spec : ChartSpec{};
}

// How many pixels of the image have exactly this colour.
int pixelsOf(const QImage& image, const QColor& color) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((line[x] & 0xffffff) == (color.rgb() & 0xffffff)) ++count;
    }
    return count;
}

// Every bar colour of the summary fills a good part of the picture; red, the colour of a loss,
// does not appear.
void expectSummaryColours(const QImage& image, int minimumPixels) {
    for (const char* name : {"Green", "DkGray", "Blue", "Yellow"})
        EXPECT_GT(pixelsOf(image, colorNamed(QLatin1String(name))), minimumPixels) << name;
    EXPECT_EQ(pixelsOf(image, colorNamed(QStringLiteral("Red"))), 0);
}

QHorizontalStackedBarSeries* barsOf(QChart& chart) {
    return chart.series().size() == 1
               ? qobject_cast<QHorizontalStackedBarSeries*>(chart.series().first())
               : nullptr;
}

TEST(ChartTables, TheSummaryReadsAsEightBarsInOrderWithTheirValuesAndColours) {
    ChartTables tables;
    tables.write(summaryProperties(false), kSummaryRows);
    const ChartSpec spec = readBack(tables);
    ASSERT_EQ(spec.bars.size(), kSummaryRows.size());
    for (size_t i = 0; i < kSummaryRows.size(); ++i) {
        EXPECT_EQ(spec.bars[i].category.toStdString(), kSummaryRows[i].category);
        EXPECT_EQ(spec.bars[i].value, std::stoll(kSummaryRows[i].value));
        EXPECT_EQ(spec.bars[i].color, colorNamed(QString::fromStdString(kSummaryRows[i].color)));
    }
    EXPECT_EQ(spec.style, QStringLiteral("HorizBar;1"));
    EXPECT_EQ(spec.title, QStringLiteral("Transaction summary from 12/01/26 to 12/21/26"));
    EXPECT_EQ(spec.axisTitle, QStringLiteral("Total $ amount"));
    EXPECT_TRUE(spec.seriesTitle.isEmpty());
    EXPECT_FALSE(spec.printsWithoutShowing());
    ASSERT_TRUE(spec.pageText.has_value());
    EXPECT_EQ(spec.pageText->text, QStringLiteral("Demo Pawn Shop"));
}

TEST(ChartTables, OnlyTheRowsOfTheChartDrawnAndNotDeletedBecomeBars) {
    ChartTables tables;
    tables.write(summaryProperties(false), {{"Kept", "1", "Blue"},
                                            {"Other chart", "2", "Red"},
                                            {"Deleted", "3", "Red"},
                                            {"Also kept", "4", "Blue"}});
    {
        auto cd = dbf::Table::open(tables.dataPath().toStdString());
        ASSERT_TRUE(cd.ok());
        put(*cd, 2, "CHARTNO", dbf::Value::number(2));
        ASSERT_TRUE(cd->setDeleted(3, true).ok());
        ASSERT_TRUE(cd->close().ok());
    }
    const ChartSpec spec = readBack(tables);
    ASSERT_EQ(spec.bars.size(), 2u);
    EXPECT_EQ(spec.bars[0].category, QStringLiteral("Kept"));
    EXPECT_EQ(spec.bars[1].category, QStringLiteral("Also kept"));
}

TEST(ChartTables, BarValuesAreWholeNumbersAndAnythingElseCountsZero) {
    const std::vector<std::pair<QString, qint64>> cases{
        {QStringLiteral("1234"), 1234}, {QStringLiteral("  -56 "), -56},
        {QStringLiteral("0"), 0},       {QString(), 0},
        {QStringLiteral("abc"), 0},     {QStringLiteral("12.5"), 0},
        {QStringLiteral("1,000"), 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(barValue(text), value) << text.toStdString();
}

TEST(ChartTables, ColourNamesInAnyCaseAndAnUnknownOneFallsBackToTheDefault) {
    EXPECT_EQ(colorNamed(QStringLiteral("Green")), QColor(0, 255, 0));
    EXPECT_EQ(colorNamed(QStringLiteral(" dkgray ")), QColor(128, 128, 128));
    EXPECT_EQ(colorNamed(QStringLiteral("YELLOW")), QColor(255, 255, 0));
    EXPECT_EQ(colorNamed(QStringLiteral("Red")), QColor(255, 0, 0));
    EXPECT_EQ(colorNamed(QStringLiteral("Blue")), QColor(0, 0, 255));
    EXPECT_EQ(colorNamed(QStringLiteral("Mauve")), kDefaultBarColor);
    EXPECT_EQ(colorNamed(QString()), kDefaultBarColor);
}

TEST(ChartTables, ThePageHeadingGivesItsTextPlacingAndFont) {
    struct Case {
        QString value;
        QString text;
        int left, top;
        QString font;
        double size;
        bool bold, italic;
    };
    const std::vector<Case> cases{
        {QStringLiteral("Shop Name;400;100;Arial;14;B"), QStringLiteral("Shop Name"), 400, 100,
         QStringLiteral("Arial"), 14, true, false},
        {QStringLiteral("A;B Pawn;50;25;Courier New;10;bi"), QStringLiteral("A;B Pawn"), 50, 25,
         QStringLiteral("Courier New"), 10, true, true},
        {QStringLiteral("Plain Shop;0;0;Arial;9;"), QStringLiteral("Plain Shop"), 0, 0,
         QStringLiteral("Arial"), 9, false, false},
        {QStringLiteral("Only a name"), QStringLiteral("Only a name"), 0, 0,
         QStringLiteral("Arial"), 12, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const auto page = parsePageText(c.value);
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(page->text, c.text);
        EXPECT_EQ(page->left, c.left);
        EXPECT_EQ(page->top, c.top);
        EXPECT_EQ(page->font, c.font);
        EXPECT_EQ(page->pointSize, c.size);
        EXPECT_EQ(page->bold, c.bold);
        EXPECT_EQ(page->italic, c.italic);
    }
    EXPECT_FALSE(parsePageText(QStringLiteral("  ")).has_value());
}

TEST(ChartTables, MissingUnreadableOrIncompleteTablesAreErrors) {
    struct Case {
        const char* what;
        std::function<void(ChartTables&)> spoil;
        os::ErrorCode code;
    };
    const auto garbage = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a table at all");
    };
    const std::vector<Case> cases{
        {"no properties", [](ChartTables& t) { ASSERT_TRUE(QFile::remove(t.propertiesPath())); },
         os::ErrorCode::NotFound},
        {"no data", [](ChartTables& t) { ASSERT_TRUE(QFile::remove(t.dataPath())); },
         os::ErrorCode::NotFound},
        {"properties not a table", [&](ChartTables& t) { garbage(t.propertiesPath()); },
         os::ErrorCode::InvalidData},
        {"data not a table", [&](ChartTables& t) { garbage(t.dataPath()); },
         os::ErrorCode::InvalidData},
        {"data without colours",
         [](ChartTables& t) {
             ASSERT_TRUE(dbf::Table::remove(t.dataPath().toStdString()).ok());
             auto cd = dbf::Table::create(
                 t.dataPath().toStdString(),
                 {{"CHARTNO", 'N', 2, 0}, {"X_VALUE", 'C', 30, 0}, {"SET1_VALUE", 'C', 20, 0}});
             ASSERT_TRUE(cd.ok());
         },
         os::ErrorCode::InvalidData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartTables tables;
        tables.write(summaryProperties(false), kSummaryRows);
        c.spoil(tables);
        auto spec = readChartSpec(tables.propertiesPath(), tables.dataPath());
        ASSERT_FALSE(spec.ok());
        EXPECT_EQ(spec.status().code(), c.code);
        EXPECT_FALSE(spec.status().message().isEmpty());
    }
}

TEST(ChartTables, AStyleOtherThanHorizontalBarsIsRefused) {
    ChartTables tables;
    std::vector<Property> properties = summaryProperties(false);
    properties[0].value = "Pie;1";
    tables.write(properties, kSummaryRows);
    auto spec = readChartSpec(tables.propertiesPath(), tables.dataPath());
    ASSERT_FALSE(spec.ok());
    EXPECT_TRUE(spec.status().message().contains(QStringLiteral("Pie;1")));
}

TEST(ChartDrawing, TheSummaryIsOneSeriesOfEightBarsInOrderTitledFromTheProperties) {
    ChartTables tables;
    std::vector<Property> properties = summaryProperties(false);
    properties[4].value = "Amounts";
    tables.write(properties, kSummaryRows);
    const ChartSpec spec = readBack(tables);
    std::unique_ptr<QChart> chart = buildChart(spec);

    EXPECT_EQ(chart->title(), spec.title);
    QHorizontalStackedBarSeries* series = barsOf(*chart);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->name(), QStringLiteral("Amounts"));
    // One set a bar, in the rows' order, each holding only its own value in its own colour.
    ASSERT_EQ(series->count(), 8);
    for (int i = 0; i < 8; ++i) {
        QBarSet* set = series->barSets()[i];  // its colour has no const getter
        EXPECT_EQ(set->label(), spec.bars[static_cast<size_t>(i)].category);
        EXPECT_EQ(set->sum(), qreal(spec.bars[static_cast<size_t>(i)].value));
        EXPECT_EQ(set->color(), spec.bars[static_cast<size_t>(i)].color);
        EXPECT_EQ(set->at(7 - i), qreal(spec.bars[static_cast<size_t>(i)].value));
    }
    // The first row at the top: the category axis runs bottom to top.
    const auto rows = chart->axes(Qt::Vertical);
    ASSERT_EQ(rows.size(), 1);
    const auto* categories = qobject_cast<QBarCategoryAxis*>(rows.first());
    ASSERT_NE(categories, nullptr);
    ASSERT_EQ(categories->count(), 8);
    EXPECT_EQ(categories->at(7), QStringLiteral("Cash Income"));
    EXPECT_EQ(categories->at(0), QStringLiteral("Pawns"));
    const auto values = chart->axes(Qt::Horizontal);
    ASSERT_EQ(values.size(), 1);
    const auto* amounts = qobject_cast<QValueAxis*>(values.first());
    ASSERT_NE(amounts, nullptr);
    EXPECT_EQ(amounts->titleText(), QStringLiteral("Total $ amount"));
    EXPECT_LE(amounts->min(), -100);
    EXPECT_GE(amounts->max(), 110);
}

TEST(ChartDrawing, RepeatedOrEmptyNamesKeepEveryBarOnARowOfItsOwn) {
    ChartSpec spec;
    spec.style = QStringLiteral("HorizBar;1");
    for (const char* name : {"Sales", "Sales", "", "", "Buys"})
        spec.bars.push_back({QLatin1String(name), 5, QColor(Qt::blue)});
    std::unique_ptr<QChart> chart = buildChart(spec);
    const auto* categories = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).first());
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->count(), 5);
    EXPECT_EQ(categories->at(0).trimmed(), QStringLiteral("Buys"));
    EXPECT_EQ(categories->at(4), QStringLiteral("Sales"));
}

TEST(ChartDrawing, TheRenderedImageShowsEveryBarInItsColour) {
    ChartTables tables;
    tables.write(summaryProperties(false), kSummaryRows);
    const QImage image = renderChart(readBack(tables), QSizeF(800, 600));
    ASSERT_EQ(image.size(), QSize(800, 600));
    expectSummaryColours(image, 200);
}

TEST(ChartDrawing, AValueThatIsNoNumberStillDrawsTheChartWithThatBarEmpty) {
    ChartTables tables;
    tables.write(summaryProperties(false),
                 {{"Cash Income", "lots", "Green"}, {"Sales", "80", "Blue"}});
    const ChartSpec spec = readBack(tables);
    ASSERT_EQ(spec.bars.size(), 2u);
    EXPECT_EQ(spec.bars[0].value, 0);
    const QImage image = renderChart(spec, QSizeF(400, 300));
    EXPECT_EQ(pixelsOf(image, colorNamed(QStringLiteral("Green"))), 0);
    EXPECT_GT(pixelsOf(image, colorNamed(QStringLiteral("Blue"))), 100);
}

TEST(ChartDrawing, NoRowsAtAllStillDrawsAnEmptyChart) {
    ChartTables tables;
    tables.write(summaryProperties(false), {});
    const ChartSpec spec = readBack(tables);
    EXPECT_TRUE(spec.bars.empty());
    EXPECT_FALSE(renderChart(spec, QSizeF(200, 100)).isNull());
}

TEST(ChartDrawing, ThePrintedPageHasTheHeadingWhereItIsPlacedAndTheChartBelow) {
    ChartTables tables;
    tables.write(summaryProperties(true), kSummaryRows);
    const print::RenderPlan plan = chartPage(readBack(tables));
    ASSERT_EQ(plan.pages.size(), 1u);
    const auto& items = plan.pages[0].items;
    ASSERT_EQ(items.size(), 2u);
    const print::DrawItem& heading = items[0];
    EXPECT_EQ(heading.text, QStringLiteral("Demo Pawn Shop"));
    EXPECT_EQ(heading.rect.topLeft(), QPoint(40000, 10000));  // 4 and 1 inches
    EXPECT_EQ(heading.font.family, QStringLiteral("Arial"));
    EXPECT_EQ(heading.font.pointSize, 14);
    EXPECT_TRUE(heading.font.bold);
    const print::DrawItem& picture = items[1];
    EXPECT_EQ(picture.kind, print::ObjectKind::Picture);
    EXPECT_GT(picture.rect.top(), heading.rect.bottom());
    EXPECT_LE(picture.rect.right(), plan.page.pageWidth());
    EXPECT_LE(picture.rect.bottom(), plan.page.pageHeight());
    const std::vector<QImage> pages = print::renderToImages(plan, 72);
    ASSERT_EQ(pages.size(), 1u);
    expectSummaryColours(pages[0], 100);
}

class ChartRun : public ::testing::Test {
  protected:
    ChartRun() {
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        printing.printer = QStringLiteral("Reports");
        printing.print = [this](const print::RenderPlan& plan, const print::PrintRequest& request) {
            printed.push_back({plan, request});
            return os::Status{};
        };
        printing.preview = [this](const print::RenderPlan& plan, const QString& title) {
            previewed.push_back({plan, {QString(), 1, title}});
        };
    }

    os::Status run() { return YorlChart(tables.propertiesPath(), tables.dataPath(), ui, printing); }

    struct Job {
        print::RenderPlan plan;
        print::PrintRequest request;
    };
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(9, 0))};
    ui::ScriptedUi ui{keys, clock};
    ChartTables tables;
    ChartPrinting printing;
    std::vector<Job> printed;
    std::vector<Job> previewed;
};

TEST_F(ChartRun, WithoutNoShowTheChartOpensInAWindowThatEscCloses) {
    tables.write(summaryProperties(false), kSummaryRows);
    int bars = -1;
    QString title;
    ui.onForm(QStringLiteral("ChartWindow"), [&](ui::Form& form) {
        auto& window = dynamic_cast<ChartWindow&>(form);
        title = window.windowTitle();
        if (QHorizontalStackedBarSeries* series = barsOf(*window.view()->chart()))
            bars = static_cast<int>(series->count());
        window.show();  // as the real Ui shows it: Esc reaches the shown Close button
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &esc);
    });
    EXPECT_TRUE(run().ok());
    EXPECT_EQ(bars, 8);
    EXPECT_EQ(title, QStringLiteral("Transaction summary from 12/01/26 to 12/21/26"));
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(previewed.empty());
}

TEST(ChartOnScreen, TheProgramsUiShowsTheWindowModallyAndEscClosesIt) {
    ChartTables tables;
    tables.write(summaryProperties(false), kSummaryRows);
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(9, 0))};
    ui::QtUi ui(keys, clock);
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        auto* window = qobject_cast<ChartWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        shown = window->isVisible() && window->view()->isVisible();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &esc);
    });
    // A window Esc left open is closed here, so the test fails rather than hangs.
    bool leftOpen = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&leftOpen] {
        if (auto* left = qobject_cast<ui::Form*>(QApplication::activeModalWidget())) {
            leftOpen = true;
            left->done(9);
        }
    });
    guard.start(5000);
    EXPECT_TRUE(YorlChart(tables.propertiesPath(), tables.dataPath(), ui, {}).ok());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(leftOpen);
}

TEST_F(ChartRun, TheWindowsCloseButtonClosesIt) {
    tables.write(summaryProperties(false), kSummaryRows);
    ui.onForm(QStringLiteral("ChartWindow"),
              [](ui::Form& form) { dynamic_cast<ChartWindow&>(form).closeButton()->click(); });
    EXPECT_TRUE(run().ok());
}

TEST_F(ChartRun, NoShowAndPrintPrintOnTheGivenPrinterWithoutAWindow) {
    tables.write(summaryProperties(true), kSummaryRows);
    ASSERT_TRUE(run().ok());  // a window would fail: the script has no form
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].request.printerName, QStringLiteral("Reports"));
    EXPECT_EQ(printed[0].request.copies, 1);
    EXPECT_EQ(printed[0].request.documentName, QStringLiteral("Chart"));
    ASSERT_EQ(printed[0].plan.pages.size(), 1u);
    EXPECT_EQ(printed[0].plan.pages[0].items[0].text, QStringLiteral("Demo Pawn Shop"));
    EXPECT_TRUE(previewed.empty());
}

TEST_F(ChartRun, InTestModeThePageIsPreviewedAndNotPrinted) {
    tables.write(summaryProperties(true), kSummaryRows);
    printing.previewOnly = true;
    ASSERT_TRUE(run().ok());
    EXPECT_TRUE(printed.empty());
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_EQ(previewed[0].request.documentName, QStringLiteral("Chart"));
}

TEST_F(ChartRun, NoPrinterOrAFailedPrintIsAnError) {
    tables.write(summaryProperties(true), kSummaryRows);
    printing.printer = QStringLiteral("  ");
    os::Status status = run();
    EXPECT_EQ(status.code(), os::ErrorCode::NotFound);
    EXPECT_TRUE(printed.empty());

    printing.printer = QStringLiteral("Reports");
    printing.print = [](const print::RenderPlan&, const print::PrintRequest&) {
        return os::Status{os::ErrorCode::IoError, QStringLiteral("The printer is offline")};
    };
    status = run();
    EXPECT_EQ(status.code(), os::ErrorCode::IoError);
    EXPECT_EQ(status.message(), QStringLiteral("The printer is offline"));
}

TEST_F(ChartRun, OnlyNoShowOrOnlyPrintStillShowsTheWindow) {
    for (const char* only : {"NoShow", "Print"}) {
        SCOPED_TRACE(only);
        ChartTables own;
        std::vector<Property> properties = summaryProperties(false);
        properties.push_back({0, 0, only, ""});
        own.write(properties, kSummaryRows);
        int windows = 0;
        ui.onForm(QStringLiteral("ChartWindow"), [&windows](ui::Form& form) {
            ++windows;
            form.done(0);
        });
        EXPECT_TRUE(YorlChart(own.propertiesPath(), own.dataPath(), ui, printing).ok());
        EXPECT_EQ(windows, 1);
        EXPECT_TRUE(printed.empty());
    }
}

TEST_F(ChartRun, AMissingTableIsReturnedWithoutAWindowOrAPrint) {
    tables.write(summaryProperties(true), kSummaryRows);
    ASSERT_TRUE(dbf::Table::remove(tables.dataPath().toStdString()).ok());
    const os::Status status = run();
    EXPECT_EQ(status.code(), os::ErrorCode::NotFound);
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(previewed.empty());
}

}  // namespace
}  // namespace kelvora::chart

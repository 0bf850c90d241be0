#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/print/layout.h"
#include "platform/print/page_painter.h"
#include "platform/print/print_job.h"
#include "platform/print/render_plan.h"

namespace kelvora::print {
namespace {

// Letter, half-inch margins; a 1-inch page header, 0.2-inch detail rows, a 0.5-inch page footer.
const char* const kListLayout = R"json({
  "format": "kelvora-layout/1", "name": "genform", "printSettings": "COPIES=1",
  "page": { "size": "Letter", "margins": [5000, 5000, 5000, 5000] },
  "groups": [],
  "bands": [ { "type": "pageHeader", "height": 10000 }, { "type": "detail", "height": 2000 },
             { "type": "pageFooter", "height": 5000 } ],
  "objects": [
    { "kind": "rect", "x": 0, "y": 1000, "w": 20000, "h": 3000, "pen": 0, "fill": true },
    { "kind": "field", "expr": "trim(name)", "x": 0, "y": 10000, "w": 30000, "h": 2000,
      "font": { "family": "Courier New", "pt": 8 } },
    { "kind": "field", "expr": "concat('Page ', pageno)", "x": 0, "y": 12000, "w": 20000, "h": 2000 }
  ]
})json";

// Records a failure with its message and returns an empty Layout when the parse fails, as an
// ASSERT cannot be used in a function that returns a value.
Layout parsed(const QByteArray& json) {
    auto doc = LayoutDocument::fromJson(json);
    EXPECT_TRUE(doc.ok()) << doc.status().message().toStdString();
    auto layout = doc->parse();
    EXPECT_TRUE(layout.ok()) << layout.status().message().toStdString();
    return layout.ok() ? layout.value() : Layout{};
}

// Names count from 1, so row index 42 prints as "Row 43". With n = 0 no row names the column, so a
// test without rows sets its columns itself.
MemoryRowSource namedRows(int n) {
    MemoryRowSource rows;
    for (int i = 0; i < n; ++i)
        rows.addRow({{QStringLiteral("name"), QStringLiteral("Row %1").arg(i + 1)}});
    return rows;
}

// For plans that are meant to succeed. A test that expects a failure calls planLayout itself.
RenderPlan plan(const Layout& layout, RowSource& rows, const RenderOptions& options = {}) {
    auto p = planLayout(layout, rows, options);
    EXPECT_TRUE(p.ok()) << p.status().message().toStdString();
    return p.ok() ? p.value() : RenderPlan{};
}

// `objectIndex` is the object's place in the layout's list. The result keeps the plan's order and
// points into `page`, so the plan has to outlive it.
std::vector<const DrawItem*> itemsOf(const PlannedPage& page, int objectIndex) {
    std::vector<const DrawItem*> out;
    for (const DrawItem& item : page.items)
        if (item.objectIndex == objectIndex) out.push_back(&item);
    return out;
}

// Counts page objects by searching the file's bytes, and returns -1 if the file cannot be opened,
// which no expected count equals.
int countPdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // The lookahead keeps out "/Type /Pages", the node of the page tree, which would otherwise add
    // to the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    int n = 0;
    // Latin-1 turns every byte into one character, so the binary parts of the file cannot upset
    // the search.
    for (auto it = page.globalMatch(QString::fromLatin1(f.readAll())); it.hasNext(); it.next())
        ++n;
    return n;
}

// The room for rows is 100000 - 15000 = 85000, which holds 42 rows of 2000 with 1000 left over. A
// row that does not fit goes whole to the next page, so 100 rows make 42 + 42 + 16.
TEST(ReportPlan, BreaksPagesWhereTheDetailNoLongerFits) {
    const Layout layout = parsed(kListLayout);
    MemoryRowSource rows = namedRows(100);
    const RenderPlan p = plan(layout, rows);

    // Header ends at 1.5 in, the footer starts at 10 in: 42 rows of 0.2 in a page.
    ASSERT_EQ(p.pages.size(), 3u);
    EXPECT_EQ(p.pages[0].detailBands, 42);
    EXPECT_EQ(p.pages[1].detailBands, 42);
    EXPECT_EQ(p.pages[2].detailBands, 16);
    EXPECT_EQ(p.rows, 100);

    const auto details = itemsOf(p.pages[1], 1);
    ASSERT_EQ(details.size(), 42u);
    EXPECT_EQ(details[0]->text, QStringLiteral("Row 43"));
    // The field's y of 10000 is the top of the detail band, so the first row lands right under the
    // header: 5000 margin + 10000 header. Its x is the left margin plus 0.
    EXPECT_EQ(details[0]->rect, QRect(5000, 15000, 30000, 2000));
    // The last row starts at 97000 and ends at 99000. One more would end at 101000, past the
    // footer's start at 100000.
    EXPECT_EQ(details[41]->rect.top(), 15000 + 41 * 2000);

    const auto footer = itemsOf(p.pages[1], 2);
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(footer[0]->text, QStringLiteral("Page 2"));
    // The footer stands at the bottom of the page, not after the last row: page height less the
    // bottom margin less the footer height. The field's layout y of 12000 is the top of that band,
    // 10000 + 2000.
    EXPECT_EQ(footer[0]->rect.top(), 110000 - 5000 - 5000);
}

TEST(ReportPlan, NoRowsStillPrintsOnePageWithHeaderAndFooter) {
    const Layout layout = parsed(kListLayout);
    MemoryRowSource rows;
    // With no rows the source still has to say which columns exist, as the layout's field uses
    // `name`.
    rows.setColumns({QStringLiteral("name")});
    const RenderPlan p = plan(layout, rows);
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(itemsOf(p.pages[0], 0).size(), 1u);
    EXPECT_EQ(itemsOf(p.pages[0], 2).size(), 1u);
    // A plain report prints its header and footer even when it has nothing to list, with no detail
    // band between them.
    EXPECT_EQ(p.pages[0].detailBands, 0);
}

// The Form 4473 layout's footer is set from the bottom of the sheet up to 11.5 in, more than the
// sheet's 11 in: it then starts at the top margin, so every object stays on the page.
TEST(ReportPlan, AFooterTallerThanThePageStartsAtTheTopMargin) {
    QFile file(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/FAD.kly"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto doc = LayoutDocument::fromJson(file.readAll());
    ASSERT_TRUE(doc.ok());
    for (const int footer : {100000, 115000}) {
        SCOPED_TRACE(footer);
        ASSERT_TRUE(doc->setBandHeight(BandType::PageFooter, footer));
        auto layout = doc->parse();
        ASSERT_TRUE(layout.ok());
        MemoryRowSource rows;
        rows.addRow({{QStringLiteral("ffl_no"), QStringLiteral("9-99")}});
        QVariantList lines;
        for (int i = 1; i <= 10; ++i)
            lines << QStringLiteral("Line %1").arg(i);
        rows.setVariable(QStringLiteral("m4473_list"), lines);
        for (const char* name : {"ID_type", "ID_no", "VENDORS.fname", "VENDORS.lname",
                                 "PARAMS.ffl_no", "mtitle", "thecompany"})
            rows.setVariable(QString::fromLatin1(name), QStringLiteral("x"));
        rows.setVariable(QStringLiteral("VAddress"), QStringLiteral("1 Main St\nTown"));
        const RenderPlan p = plan(*layout, rows);
        ASSERT_EQ(p.pages.size(), 1u);
        const int top = std::max(0, 110000 - footer);
        int footerItems = 0;
        for (const DrawItem& item : p.pages[0].items) {
            if (item.band != BandType::PageFooter) continue;
            ++footerItems;
            EXPECT_GE(item.rect.top(), 0);
            EXPECT_LE(item.rect.bottom(), 110000);
            const int offset = layout->objects[static_cast<size_t>(item.objectIndex)].y -
                               layout->bandTop(BandType::PageFooter);
            EXPECT_EQ(item.rect.top(), top + offset);
        }
        EXPECT_EQ(footerItems, static_cast<int>(layout->objects.size()));
    }
}

TEST(ReportPlan, GroupChangeStartsANewPageAndPrintWhenSkipsObjects) {
    QJsonObject json = QJsonDocument::fromJson(kListLayout).object();
    // The group on `cat` starts a new page when its value changes, here between row 2 and row 3,
    // long before the page is full.
    json.insert(QStringLiteral("groups"),
                QJsonArray{QJsonObject{{QStringLiteral("expr"), QStringLiteral("cat")},
                                       {QStringLiteral("newPageOnChange"), true}}});
    QJsonArray objects = json.value(u"objects").toArray();
    QJsonObject name = objects[1].toObject();
    name.insert(QStringLiteral("printWhen"), QStringLiteral("flag"));
    // The object and the array are copies, so each is put back into its parent before the JSON is
    // parsed again.
    objects.replace(1, name);
    json.insert(QStringLiteral("objects"), objects);
    const Layout layout = parsed(QJsonDocument(json).toJson());

    MemoryRowSource rows;
    const char* cats[] = {"A", "A", "A", "B", "B"};
    for (int i = 0; i < 5; ++i)
        rows.addRow({{QStringLiteral("name"), QStringLiteral("r%1").arg(i)},
                     {QStringLiteral("cat"), QString::fromLatin1(cats[i])},
                     {QStringLiteral("flag"), i != 1}});
    const RenderPlan p = plan(layout, rows);
    ASSERT_EQ(p.pages.size(), 2u);
    // Row 1 counts as a band although its field is not printed, since printWhen hides the object
    // and not the row.
    EXPECT_EQ(p.pages[0].detailBands, 3);
    EXPECT_EQ(p.pages[1].detailBands, 2);
    const auto first = itemsOf(p.pages[0], 1);
    ASSERT_EQ(first.size(), 2u);  // row 1 has flag false
    EXPECT_EQ(first[0]->text, QStringLiteral("r0"));
    EXPECT_EQ(first[1]->text, QStringLiteral("r2"));
    EXPECT_EQ(first[1]->rect.top(), 15000 + 2 * 2000);  // the band still takes its place
}

// A field marked `stretch` grows to hold its text, and what lies below it in the band moves down
// by the same amount. The first row has five lines and must grow; the second has one and must not.
TEST(ReportPlan, StretchingFieldPushesTheRestOfItsBandDown) {
    const Layout layout = parsed(R"json({
      "format": "kelvora-layout/1", "name": "TransGr",
      "page": { "size": "Letter", "margins": [0, 0, 0, 0] },
      "bands": [ { "type": "pageHeader", "height": 0 }, { "type": "detail", "height": 4000 } ],
      "objects": [
        { "kind": "field", "expr": "itemdat", "x": 0, "y": 0, "w": 40000, "h": 2000,
          "stretch": true, "font": { "family": "Arial", "pt": 10 } },
        { "kind": "field", "expr": "total", "x": 0, "y": 2000, "w": 10000, "h": 1500 }
      ] })json");
    MemoryRowSource rows;
    rows.addRow({{QStringLiteral("itemdat"), QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\nfive")},
                 {QStringLiteral("total"), QStringLiteral("12.00")}});
    rows.addRow({{QStringLiteral("itemdat"), QStringLiteral("short")},
                 {QStringLiteral("total"), QStringLiteral("3.00")}});
    const RenderPlan p = plan(layout, rows);
    ASSERT_EQ(p.pages.size(), 1u);
    const auto memo = itemsOf(p.pages[0], 0);
    const auto total = itemsOf(p.pages[0], 1);
    ASSERT_EQ(memo.size(), 2u);
    ASSERT_EQ(total.size(), 2u);
    EXPECT_EQ(memo[0]->text.count(QLatin1Char('\n')), 4);  // CR LF printed as line breaks
    // The growth is measured from the plan, because line height depends on the fonts of the
    // machine. The other positions are then checked against it.
    const int growth = memo[0]->rect.height() - 2000;
    // The bound of 5200 is passed once the five lines take more than 7200 together, or 1440 each.
    EXPECT_GT(growth, 4 * 1300);  // five lines of 10 pt need far more than 0.2 in
    EXPECT_EQ(total[0]->rect.top(), 2000 + growth);
    // The band grew by as much: the next row starts that much lower; one line does not grow.
    EXPECT_EQ(memo[1]->rect.top(), 4000 + growth);
    EXPECT_EQ(memo[1]->rect.height(), 2000);
    // Growth in one row does not carry over into the next: inside the second band the total is
    // back at its layout offset of 2000.
    EXPECT_EQ(total[1]->rect.top(), memo[1]->rect.top() + 2000);
}

TEST(ReportPlan, DatesPrintWithTheLayoutsYearDigitsUnlessTheRunSaysOtherwise) {
    const Layout layout = parsed(R"json({
      "format": "kelvora-layout/1", "name": "TransTxt", "yearDigits": 2,
      "page": { "size": "Letter" },
      "bands": [ { "type": "detail", "height": 2000 } ],
      "objects": [ { "kind": "field", "expr": "trxdate", "x": 0, "y": 0, "w": 9000, "h": 2000 },
                   { "kind": "field", "expr": "date4(trxdate)", "x": 10000, "y": 0, "w": 9000,
                     "h": 2000 } ] })json");
    // Plans one date row and returns the texts in item order, the plain date first and date4
    // second. An empty `yearDigits` leaves the choice to the layout, which asks for 2.
    const auto texts = [&](std::optional<int> yearDigits) {
        MemoryRowSource rows;
        rows.addRow({{QStringLiteral("trxdate"), QDate(2026, 12, 21)}});
        RenderOptions options;
        // The order is set here so that the expected texts do not hang on a default.
        options.dateOrder = DateOrder::MDY;
        options.yearDigits = yearDigits;
        const RenderPlan p = plan(layout, rows, options);
        QStringList out;
        for (const DrawItem& item : p.pages.at(0).items)
            out << item.text;
        return out;
    };
    EXPECT_EQ(texts(std::nullopt),
              (QStringList{QStringLiteral("12/21/26"), QStringLiteral("12/21/2026")}));
    // The run's 4 wins over the layout's 2. The date4 field has four digits in both calls,
    // whatever the setting.
    EXPECT_EQ(texts(4), (QStringList{QStringLiteral("12/21/2026"), QStringLiteral("12/21/2026")}));
}

TEST(ReportPlan, UnknownNamesFailThePlan) {
    const Layout layout = parsed(kListLayout);
    MemoryRowSource rows;
    // The row has a column, but not the `name` that the layout's field asks for. The plan must
    // fail and quote the missing name rather than print a blank.
    rows.addRow({{QStringLiteral("other"), 1}});
    const auto p = planLayout(layout, rows);
    ASSERT_FALSE(p.ok());
    EXPECT_TRUE(p.status().message().contains(QStringLiteral("'name'")));
}

// Counts a pixel as ink when it is darker than middle grey, so the pale edges of smoothed text are
// not taken for ink.
bool dark(QRgb c) {
    return qGray(c) < 128;
}

TEST(ReportImage, ObjectsAreDrawnWhereTheLayoutSays) {
    const Layout layout = parsed(kListLayout);
    MemoryRowSource rows = namedRows(1);
    // At 100 dots per inch one pixel is 100 layout units, so a position of 15000 is pixel 150 and
    // a Letter page is 850 by 1100.
    const auto images = renderToImages(plan(layout, rows), 100);
    ASSERT_EQ(images.size(), 1u);
    const QImage& page = images[0];
    EXPECT_EQ(page.size(), QSize(850, 1100));

    // The filled rectangle: x 0.5-2.5 in, y 0.6-0.9 in.
    EXPECT_TRUE(dark(page.pixel(55, 65)));
    EXPECT_TRUE(dark(page.pixel(245, 85)));
    EXPECT_FALSE(dark(page.pixel(45, 75)));
    EXPECT_FALSE(dark(page.pixel(255, 75)));
    EXPECT_FALSE(dark(page.pixel(150, 55)));
    EXPECT_FALSE(dark(page.pixel(150, 95)));

    // The row text lies inside its box (x 0.5-3.5 in, y 1.5-1.7 in), and nothing else is inked
    // outside the three boxes.
    const QRect textBox(50, 150, 300, 20);
    const QRect rectBox(50, 60, 200, 30);
    const QRect footerBox(50, 1000, 200, 20);
    int inside = 0, outside = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (!dark(page.pixel(x, y))) continue;
            if (textBox.contains(x, y))
                ++inside;
            else if (!rectBox.contains(x, y) && !footerBox.contains(x, y))
                ++outside;
        }
    // A low bound, as the amount of ink depends on the font in use. It only has to show that the
    // text was drawn at all.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST(ReportImage, PicturesAreFoundIgnoringCase) {
    QTemporaryDir dir;
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The file is saved as Logo.PNG while the layout asks for logo.png, so on a file system that
    // tells case apart, opening the plain name would fail.
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("Logo.PNG"))));
    const Layout layout = parsed(R"json({
      "format": "kelvora-layout/1", "name": "TransCu",
      "page": { "size": "Custom", "width": 40000, "height": 20000 },
      "bands": [ { "type": "detail", "height": 20000 } ],
      "objects": [ { "kind": "picture", "file": "logo.png", "x": 10000, "y": 10000, "w": 10000,
                     "h": 10000 },
                   { "kind": "picture", "file": "missing.png", "x": 0, "y": 0, "w": 10000,
                     "h": 10000 } ] })json");
    MemoryRowSource rows;
    // The pictures are in the detail band, which prints once for each row, so one row is needed
    // even though it holds no values.
    rows.addRow({});
    RenderOptions options;
    options.pictureFolder = dir.path();
    const RenderPlan p = plan(layout, rows, options);
    ASSERT_EQ(p.pages.size(), 1u);
    ASSERT_EQ(p.pages[0].items.size(), 1u);  // the missing picture prints nothing
    const auto images = renderToImages(p, 50);
    // The custom page is 4 by 2 inches, and 50 dots per inch make that 200 by 100 pixels. The two
    // samples are the middles of the picture boxes: the found one is red, the missing one stays
    // paper white.
    ASSERT_EQ(images[0].size(), QSize(200, 100));
    EXPECT_EQ(images[0].pixel(75, 75), qRgb(255, 0, 0));
    EXPECT_EQ(images[0].pixel(25, 25), qRgb(255, 255, 255));
}

TEST(ReportPdf, WritesEveryPage) {
    QTemporaryDir dir;
    const Layout layout = parsed(kListLayout);
    MemoryRowSource rows = namedRows(100);
    const RenderPlan p = plan(layout, rows);
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(renderToPdf(p, path).ok());
    // The file must have as many pages as the plan, 42 + 42 + 16 rows on 3 pages.
    EXPECT_EQ(countPdfPages(path), 3);

    // The folder does not exist, so the file cannot be written, and that has to show in the
    // returned status.
    EXPECT_FALSE(renderToPdf(p, dir.filePath(QStringLiteral("no/such/folder.pdf"))).ok());
}

TEST(ReportPrinter, CopiesAreOneJob) {
    QTemporaryDir dir;
    const Layout layout = parsed(kListLayout);
    // 50 rows make two pages, 42 + 8, so pages and copies give different counts below.
    MemoryRowSource rows = namedRows(50);
    const RenderPlan p = plan(layout, rows);
    ASSERT_EQ(p.pages.size(), 2u);

    QPrinter printer(QPrinter::HighResolution);
    // Output to a PDF file lets the test run without a printer installed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("job.pdf")));
    printer.setCopyCount(3);
    ASSERT_TRUE(paintToPrinter(p, printer).ok());
    EXPECT_EQ(printer.copyCount(), 3);
    // If the print engine makes the copies itself, the job holds the two pages once. If it does
    // not, they have to be painted for each copy, 2 * 3 = 6.
    EXPECT_EQ(countPdfPages(dir.filePath(QStringLiteral("job.pdf"))),
              printer.supportsMultipleCopies() ? 2 : 6);
}

TEST(ReportPrinter, AnUnknownPrinterIsNotFound) {
    const Layout layout = parsed(kListLayout);
    MemoryRowSource rows = namedRows(1);
    // Nothing is printed here: the queue name has to be looked up first, and a name that is not
    // found must give an error rather than fall back to another printer.
    const os::Status s =
        printPlan(plan(layout, rows), {QStringLiteral("No_Such_Queue_Kelvora"), 1});
    EXPECT_EQ(s.code(), os::ErrorCode::NotFound);
}

TEST(ReportPreview, ShowsThePlanPages) {
    const Layout layout = parsed(kListLayout);
    MemoryRowSource rows = namedRows(100);
    PlanPreview preview(plan(layout, rows));
    auto* widget = preview.dialog().findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    // The dialog is never shown, so the widget is told to build its pages now; the page count is
    // read from the result.
    widget->updatePreview();
    EXPECT_EQ(widget->pageCount(), 3);
}

}  // namespace
}  // namespace kelvora::print

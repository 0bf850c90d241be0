/*
 * Checks where a label sheet puts its labels: in which cell, on which page and in which order. A
 * test turns the JSON of sheetLayout into a Layout with parsed, feeds it rows through plan, and
 * then looks at the planned pages, where names picks out the printed names and cell works out the
 * point at which a name should land. Positions are whole numbers of 1/10000 inch from the corner
 * of the page. One test goes a step further and renders the plan to an image to look at pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/print/layout.h"
#include "platform/print/page_painter.h"
#include "platform/print/render_plan.h"

namespace kelvora::print {
namespace {

// 30 labels a sheet: 3 across, 10 down, 2.625 x 1 in, a 0.5-inch top margin as the page header.
QByteArray sheetLayout(const char* order = "across") {
    // Object y values count from the top of the page header band, so the field at 5600 sits 600
    // below the detail top of 5000. The widths fill a Letter page exactly: 1875 + 3 * 26250 + 2 *
    // 1250 + 1875 = 85000, so a change to one of them needs a change to another.
    return QStringLiteral(R"json({
      "format": "kelvora-layout/1", "name": "addrslbl",
      "page": { "size": "Letter", "margins": [1875, 0, 1875, 0] },
      "label": { "columns": 3, "rows": 10, "width": 26250, "height": 10000, "hGap": 1250,
                 "order": "%1" },
      "groups": [ { "expr": "newpage", "newPageOnChange": true } ],
      "bands": [ { "type": "pageHeader", "height": 5000 }, { "type": "detail", "height": 10000 },
                 { "type": "pageFooter", "height": 0 } ],
      "objects": [
        { "kind": "field", "expr": "trim(lname)", "x": 500, "y": 5600, "w": 20000, "h": 1600 },
        { "kind": "rect", "x": 0, "y": 5000, "w": 26250, "h": 10000, "pen": 10 }
      ] })json")
        .arg(QLatin1String(order))
        .toUtf8();
}

// Failures are recorded with EXPECT because an ASSERT cannot be used in a function that returns a
// value. A layout that does not parse comes back empty, and the test goes on with it.
Layout parsed(const QByteArray& json) {
    auto doc = LayoutDocument::fromJson(json);
    EXPECT_TRUE(doc.ok());
    auto layout = doc->parse();
    EXPECT_TRUE(layout.ok()) << layout.status().message().toStdString();
    return layout.ok() ? layout.value() : Layout{};
}

// Label rows as the label routine fills them: `newpage` flips every `perSheet` rows counted from
// the first row, lead-in rows included; lead-in rows are blank.
MemoryRowSource labelRows(int leadIn, int labels, int perSheet = 30) {
    // The columns are named up front because a lead-in row carries no lname, and a run of zero
    // rows would name no columns at all.
    MemoryRowSource rows;
    rows.setColumns({QStringLiteral("lname"), QStringLiteral("newpage")});
    for (int i = 0; i < leadIn + labels; ++i) {
        // Integer division gives the sheet number, and its parity is the flag: rows 0-29 are true,
        // 30-59 false, 60-89 true. Only the change matters to the group, not the value.
        const bool flag = (i / perSheet) % 2 == 0;
        if (i < leadIn)
            rows.addRow({{QStringLiteral("newpage"), flag}});
        else
            rows.addRow({{QStringLiteral("lname"), QStringLiteral("Name%1").arg(i - leadIn + 1)},
                         {QStringLiteral("newpage"), flag}});
    }
    return rows;
}

// `skip` is the number of cells left free at the start of the first sheet, for a part-used sheet
// without lead-in rows.
RenderPlan plan(const Layout& layout, RowSource& rows, int skip = 0) {
    RenderOptions options;
    options.skipLabels = skip;
    auto p = planLayout(layout, rows, options);
    EXPECT_TRUE(p.ok()) << p.status().message().toStdString();
    return p.ok() ? p.value() : RenderPlan{};
}

// Object 0 is the trim(lname) field. Blank lead-in labels are left out by the empty-text check, so
// the result holds real names in plan order. The pointers lead into `page`, so the plan must be
// kept in a variable while they are used.
std::vector<const DrawItem*> names(const PlannedPage& page) {
    std::vector<const DrawItem*> out;
    for (const DrawItem& item : page.items)
        if (item.objectIndex == 0 && !item.text.isEmpty()) out.push_back(&item);
    return out;
}

// Where the name of label cell `position` (0-based) lands.
QPoint cell(int column, int row) {
    // The column step is the label width plus the gap, 26250 + 1250 = 27500, and 500 and 5600 are
    // the field's own x and y. For example, cell(1, 9) is (29875, 95600).
    return {1875 + column * 27500 + 500, 5600 + row * 10000};
}

// The 33 rows split into 30 and 3. At row 30 the sheet is full and the flag flips as well, and the
// two together must give one page break, not an empty sheet between.
TEST(LabelSheet, BlankLeadInRowsFillTheUsedCellsAndTheFlagStartsTheNextSheet) {
    const Layout layout = parsed(sheetLayout());
    MemoryRowSource rows = labelRows(28, 5);
    const RenderPlan p = plan(layout, rows);
    ASSERT_EQ(p.pages.size(), 2u);
    EXPECT_EQ(p.pages[0].detailBands, 30);  // 28 blank + 2
    EXPECT_EQ(p.pages[1].detailBands, 3);
    const auto first = names(p.pages[0]);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->text, QStringLiteral("Name1"));
    // Counted from 0 this is cell 28, and 28 = 9 * 3 + 1 gives row 9, column 1.
    EXPECT_EQ(first[0]->rect.topLeft(), cell(1, 9));  // the 29th cell
    EXPECT_EQ(first[1]->rect.topLeft(), cell(2, 9));
    const auto second = names(p.pages[1]);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0]->text, QStringLiteral("Name3"));
    EXPECT_EQ(second[0]->rect.topLeft(), cell(0, 0));
    EXPECT_EQ(second[2]->rect.topLeft(), cell(2, 0));
}

// The flag stays true throughout, so here the second sheet starts only because the first is full.
// Skipped cells are not detail bands: the first page counts 2, where 28 blank rows would make it
// 30.
TEST(LabelSheet, SkippedCellsGiveTheSameSheet) {
    const Layout layout = parsed(sheetLayout());
    MemoryRowSource rows;
    for (int i = 0; i < 5; ++i)
        rows.addRow({{QStringLiteral("lname"), QStringLiteral("Name%1").arg(i + 1)},
                     {QStringLiteral("newpage"), true}});
    const RenderPlan p = plan(layout, rows, /*skip=*/28);
    ASSERT_EQ(p.pages.size(), 2u);
    EXPECT_EQ(p.pages[0].detailBands, 2);
    EXPECT_EQ(names(p.pages[0])[0]->rect.topLeft(), cell(1, 9));
    EXPECT_EQ(p.pages[1].detailBands, 3);
    EXPECT_EQ(names(p.pages[1])[0]->rect.topLeft(), cell(0, 0));
}

// Covers the edges of a sheet: exactly full, one over, two flips of the flag, and no rows, which
// gives no page at all.
TEST(LabelSheet, SheetCounts) {
    const struct {
        int leadIn, labels;
        std::vector<int> perPage;
    } cases[] = {
        {0, 30, {30}}, {0, 31, {30, 1}}, {0, 0, {}}, {29, 1, {30}}, {0, 61, {30, 30, 1}},
    };
    const Layout layout = parsed(sheetLayout());
    for (const auto& c : cases) {
        MemoryRowSource rows = labelRows(c.leadIn, c.labels);
        const RenderPlan p = plan(layout, rows);
        std::vector<int> got;
        for (const auto& page : p.pages)
            got.push_back(page.detailBands);
        EXPECT_EQ(got, c.perPage) << c.leadIn << " + " << c.labels;
    }
}

// The flag changes at row 4, with 26 cells still free. Those cells are abandoned and the next name
// starts at the top left of a new sheet.
TEST(LabelSheet, AGroupChangeMidSheetStartsANewSheet) {
    const Layout layout = parsed(sheetLayout());
    MemoryRowSource rows;
    for (int i = 0; i < 6; ++i)
        rows.addRow({{QStringLiteral("lname"), QStringLiteral("N%1").arg(i)},
                     {QStringLiteral("newpage"), i < 4}});
    const RenderPlan p = plan(layout, rows);
    ASSERT_EQ(p.pages.size(), 2u);
    EXPECT_EQ(p.pages[0].detailBands, 4);
    EXPECT_EQ(p.pages[1].detailBands, 2);
    EXPECT_EQ(names(p.pages[1])[0]->rect.topLeft(), cell(0, 0));
}

// With 10 rows to a column, label 9 ends the first column and label 10 starts the second at the
// top.
TEST(LabelSheet, DownOrderFillsColumnsFirst) {
    const Layout layout = parsed(sheetLayout("down"));
    MemoryRowSource rows = labelRows(0, 12);
    const RenderPlan p = plan(layout, rows);
    ASSERT_EQ(p.pages.size(), 1u);
    const auto n = names(p.pages[0]);
    ASSERT_EQ(n.size(), 12u);
    EXPECT_EQ(n[1]->rect.topLeft(), cell(0, 1));
    EXPECT_EQ(n[9]->rect.topLeft(), cell(0, 9));
    EXPECT_EQ(n[10]->rect.topLeft(), cell(1, 0));
}

// The top margin written into the layout moves every label by the same amount.
TEST(LabelSheet, ARewrittenTopMarginMovesTheLabels) {
    auto doc = LayoutDocument::fromJson(sheetLayout());
    ASSERT_TRUE(doc.ok());
    // H is read before the header is changed, since the shift is the difference of the two, 6250 -
    // 5000 = 1250. Objects and header must move together: the field goes to 6850 and stays 600
    // below the detail top, whereas at 5600 it would lie above the new top of 6250.
    const int P = 6250, H = *doc->bandHeight(BandType::PageHeader);
    doc->moveObjects(ObjectKind::Field, P - H);
    doc->moveObjects(ObjectKind::Rect, P - H);
    doc->setBandHeight(BandType::PageHeader, P);
    const auto layout = doc->parse();
    ASSERT_TRUE(layout.ok());
    MemoryRowSource rows = labelRows(0, 4);
    const RenderPlan p = plan(*layout, rows);
    const auto n = names(p.pages[0]);
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[0]->rect.topLeft(), cell(0, 0) + QPoint(0, P - H));
    // The fourth label wraps to the second row, which shows that the shift is added once and does
    // not grow from row to row.
    EXPECT_EQ(n[3]->rect.topLeft(), cell(0, 1) + QPoint(0, P - H));
}

TEST(LabelSheet, LabelFramesAreDrawnInTheirCells) {
    const Layout layout = parsed(sheetLayout());
    MemoryRowSource rows = labelRows(1, 1);  // one blank label, then one
    const auto images = renderToImages(plan(layout, rows), 100);
    ASSERT_EQ(images.size(), 1u);
    const QImage& page = images[0];
    // The frame's pen of 10 is only a tenth of a pixel at 100 dots per inch, so this also needs
    // thin lines to come out dark rather than as a faint grey.
    const auto inked = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    // The frames' top edges at y 0.5 in; the second cell starts at 0.1875 + 2.75 in.
    EXPECT_TRUE(inked(100, 50));
    EXPECT_TRUE(inked(400, 50));
    EXPECT_FALSE(inked(700, 50));   // the third cell is not used
    EXPECT_FALSE(inked(100, 200));  // nor the second row
}

}  // namespace
}  // namespace kelvora::print

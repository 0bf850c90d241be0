#include "platform/print/layout.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace kelvora::print {
namespace {

// A 30-up label layout as the program ships it, with members of a later version and of a designer
// tool that this version does not know.
const char* const kItemLabels = R"json({
  "format": "kelvora-layout/1",
  "name": "itemlbl",
  "kind": "label",
  "units": "1/10000in",
  "printSettings": "COPIES=1",
  "designer": { "grid": 125, "snap": true, "comment": "keep me" },
  "page": { "size": "Letter", "orientation": "portrait", "margins": [1875, 0, 1875, 0],
            "tray": "manual" },
  "label": { "columns": 3, "rows": 10, "width": 26250, "height": 10000, "hGap": 1250,
             "order": "across" },
  "groups": [ { "expr": "newpage", "newPageOnChange": true } ],
  "bands": [
    { "type": "pageHeader", "height": 5000, "color": "#eeeeee" },
    { "type": "detail", "height": 10000 },
    { "type": "pageFooter", "height": 0 }
  ],
  "objects": [
    { "kind": "field", "expr": "trim(item_no)", "x": 500, "y": 5600, "w": 12000, "h": 1600,
      "font": { "family": "Arial", "pt": 9, "bold": true }, "align": "left", "name": "itemNo" },
    { "kind": "text", "text": "Price:", "x": 500, "y": 7300, "w": 4000, "h": 1600 },
    { "kind": "line", "x": 500, "y": 9000, "w": 25000, "h": 0, "pen": 5 },
    { "kind": "field", "expr": "num(retail_ea, 9, 2)", "printWhen": "showretail", "x": 14000,
      "y": 5600, "w": 11000, "h": 1600, "align": "right", "tag": [1, 2, 3] },
    { "kind": "picture", "file": "logo.png", "x": 20000, "y": 7300, "w": 5000, "h": 1600 }
  ]
})json";

// Gives each caller its own document, so a test can edit it without touching another. On failure
// it records the message and returns an empty document.
LayoutDocument itemLabels() {
    auto doc = LayoutDocument::fromJson(kItemLabels);
    EXPECT_TRUE(doc.ok()) << doc.status().message().toStdString();
    return doc.ok() ? doc.value() : LayoutDocument();
}

TEST(LayoutDocument, ReadsTheTypedLayout) {
    const auto layout = itemLabels().parse();
    ASSERT_TRUE(layout.ok()) << layout.status().message().toStdString();
    EXPECT_EQ(layout->name, QStringLiteral("itemlbl"));
    ASSERT_TRUE(layout->label.has_value());
    // 3 columns times 10 rows.
    EXPECT_EQ(layout->label->perSheet(), 30);
    EXPECT_EQ(layout->page.marginLeft, 1875);
    // The detail band starts where the page header of 5000 ends.
    EXPECT_EQ(layout->bandTop(BandType::Detail), 5000);
    ASSERT_EQ(layout->objects.size(), 5u);
    EXPECT_EQ(layout->objects[0].kind, ObjectKind::Field);
    EXPECT_TRUE(layout->objects[0].font.bold);
    EXPECT_EQ(layout->objects[3].align, Align::Right);
    EXPECT_TRUE(layout->objects[3].printWhen.has_value());
    // The JSON does not say which band an object belongs to; its y decides. Here 5600 lies in the
    // detail span from 5000 to 15000.
    EXPECT_EQ(layout->bandOf(layout->objects[0]), BandType::Detail);
    EXPECT_EQ(copiesOf(layout->printSettings), 1);
}

// The label position writer: P - H moves field and line objects and sets the page header to P.
TEST(LayoutDocument, RewritesPositionsAndKeepsEverythingElse) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("itemlbl.kly"));
    // Saving and loading first puts the starting document through a file too, so the comparison
    // below covers two full round trips.
    ASSERT_TRUE(itemLabels().save(path).ok());

    auto doc = LayoutDocument::load(path);
    ASSERT_TRUE(doc.ok());
    const int P = 6250;
    // The old height must be read before setBandHeight replaces it, or P - H would come out as 0
    // and the objects would stay where they were.
    const int H = doc->bandHeight(BandType::PageHeader).value();
    ASSERT_EQ(H, 5000);
    doc->moveObjects(ObjectKind::Field, P - H);
    doc->moveObjects(ObjectKind::Line, P - H);
    // The result tells whether the band was there to set.
    ASSERT_TRUE(doc->setBandHeight(BandType::PageHeader, P));
    ASSERT_TRUE(doc->save(path).ok());

    const auto reread = LayoutDocument::load(path);
    ASSERT_TRUE(reread.ok());

    // Exactly the change: build the expected JSON by hand from the original.
    QJsonObject expected = QJsonDocument::fromJson(kItemLabels).object();
    // Qt's JSON arrays and objects are values, so `bands` and `header` are copies. Each changed
    // copy has to be put back into its parent, or `expected` would keep the old height.
    QJsonArray bands = expected.value(u"bands").toArray();
    QJsonObject header = bands[0].toObject();
    header.insert(QStringLiteral("height"), P);
    bands.replace(0, header);
    expected.insert(QStringLiteral("bands"), bands);
    QJsonArray objects = expected.value(u"objects").toArray();
    for (int i : {0, 2, 3}) {  // the two fields and the line; text and picture stay
        QJsonObject o = objects[i].toObject();
        o.insert(QStringLiteral("y"), o.value(u"y").toInt() + P - H);
        objects.replace(i, o);
    }
    expected.insert(QStringLiteral("objects"), objects);
    // Comparing the whole object is what shows that unknown members such as `designer`, `tray`,
    // `color` and `tag` came through both saves unchanged.
    EXPECT_EQ(reread->json(), expected);

    // Moved objects gain 1250: the first field goes from 5600 to 6850 and the line from 9000 to
    // 10250. The text and the picture keep 7300, because moveObjects touches only the kind it is
    // given.
    EXPECT_EQ(reread->objectY(0), 6850);
    EXPECT_EQ(reread->objectY(1), 7300);
    EXPECT_EQ(reread->objectY(2), 10250);
    EXPECT_EQ(reread->objectY(4), 7300);
    // Integers stay integers in the file.
    QFile f(path);
    // The raw bytes are read because parsed JSON no longer shows how a number was written.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("\"height\": 6250")) << text.constData();
    EXPECT_FALSE(text.contains("6250.0"));
}

TEST(LayoutDocument, SetsAMissingBandNowhereAndKeepsPrintSettingsReplaceable) {
    LayoutDocument doc = itemLabels();
    QJsonObject json = doc.json();
    QJsonArray bands = json.value(u"bands").toArray();
    // Index 2 is the page footer. With it gone, setting its height must return false and leave the
    // JSON as it was, without adding a band.
    bands.removeAt(2);
    json.insert(QStringLiteral("bands"), bands);
    doc = LayoutDocument(json);
    EXPECT_FALSE(doc.setBandHeight(BandType::PageFooter, 95000));
    EXPECT_EQ(doc.json(), json);

    doc.setPrintSettings(QStringLiteral("COPIES=3"));
    EXPECT_EQ(doc.printSettings(), QStringLiteral("COPIES=3"));
    EXPECT_EQ(copiesOf(doc.printSettings()), 3);
    // The settings are lines of NAME=value divided by CR LF, and COPIES need not come first.
    // Without a COPIES line the count is 1, as the next check shows.
    EXPECT_EQ(copiesOf(QStringLiteral("ORIENTATION=0\r\nCOPIES=2")), 2);
    EXPECT_EQ(copiesOf(QStringLiteral("DRIVER=winspool")), 1);
}

TEST(LayoutDocument, ReportsBadFiles) {
    const struct {
        const char* json;
        const char* why;
    } cases[] = {
        {"[1]", "not a layout"},
        {"{\"format\": \"other/1\"}", "not a kelvora-layout/1"},
        {"{\"format\": \"kelvora-layout/1\", \"objects\": [{\"kind\": \"script\"}]}",
         "unknown kind"},
        {"{\"format\": \"kelvora-layout/1\", \"objects\": [{\"kind\": \"field\", \"expr\": "
         "\"eval(x)\"}]}",
         "unknown function"},
        {"{\"format\": \"kelvora-layout/1\", \"objects\": [{\"kind\": \"field\"}]}", "needs expr"},
        {"{\"format\": \"kelvora-layout/1\", \"bands\": [{\"type\": \"detail\", \"height\": "
         "12.5}]}",
         "whole number"},
        {"{\"format\": \"kelvora-layout/1\", \"page\": {\"size\": \"Tabloid\"}}", "unknown size"},
        {"{\"format\": \"kelvora-layout/1\", \"label\": {\"columns\": 0}}", "at least 1"},
        // Values no page, label or font has: the layout and the value are named.
        {"{\"format\": \"kelvora-layout/1\", \"name\": \"itemlbl\", \"bands\": [{\"type\": "
         "\"detail\", \"height\": 1e12}]}",
         "Layout itemlbl, band 1: height 1000000000000 is outside -4000000..4000000"},
        {"{\"format\": \"kelvora-layout/1\", \"objects\": [{\"kind\": \"text\", \"h\": 1e12}]}",
         "object 1: h 1000000000000 is outside"},
        {"{\"format\": \"kelvora-layout/1\", \"objects\": [{\"kind\": \"text\", \"font\": "
         "{\"pt\": 1e12}}]}",
         "object 1: pt 1000000000000 is outside 1..200"},
        {"{\"format\": \"kelvora-layout/1\", \"objects\": [{\"kind\": \"text\", \"font\": "
         "{\"pt\": 0.5}}]}",
         "pt 0.5 is outside 1..200"},
        {"{\"format\": \"kelvora-layout/1\", \"page\": {\"margins\": [0, 1e12, 0, 0]}}",
         "page: margin 1000000000000 is outside 0..4000000"},
        {"{\"format\": \"kelvora-layout/1\", \"page\": {\"size\": \"Custom\", \"width\": "
         "85000, \"height\": 1e12}}",
         "page: height 1000000000000 is outside 0..4000000"},
        {"{\"format\": \"kelvora-layout/1\", \"label\": {\"columns\": 1e12}}",
         "label: columns 1000000000000 is outside"},
        {"{\"format\": \"kelvora-layout/1\", \"objects\": {\"kind\": \"text\"}}",
         "layout: objects must be a list"},
        {"{\"format\": \"kelvora-layout/1\", \"objects\": [7]}", "object 1: must be an object"},
        {"{\"format\": \"kelvora-layout/1\", \"page\": 7}", "layout: page must be an object"},
    };
    for (const auto& c : cases) {
        auto doc = LayoutDocument::fromJson(c.json);
        const os::Status s = doc.ok() ? doc->parse().status() : doc.status();
        EXPECT_FALSE(s.ok()) << c.json;
        EXPECT_TRUE(s.message().contains(QString::fromUtf8(c.why)))
            << c.json << ": " << s.message().toStdString();
    }
    EXPECT_EQ(LayoutDocument::load(QStringLiteral("/nonexistent/x.kly")).status().code(),
              os::ErrorCode::NotFound);
}

}  // namespace
}  // namespace kelvora::print

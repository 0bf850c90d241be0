#pragma once
// A print layout: one JSON file per layout (kelvora-layout/1). All positions and sizes are integer
// ten-thousandths of an inch. The bands (page header, detail, page footer) are stacked from the top
// of one design surface in the order the file gives them, and every object's "y" is measured on
// that whole surface; an object belongs to the band its top lies in. A typical file:
//
// { "format": "kelvora-layout/1", "name": "itemlbl", "kind": "label", "printSettings": "COPIES=1",
//   "yearDigits": 2,
//   "page":  { "size": "Letter", "orientation": "portrait", "margins": [1875, 5000, 1875, 0] },
//   "label": { "columns": 3, "rows": 10, "width": 26250, "height": 10000, "hGap": 1250, "vGap": 0,
//              "order": "across" },
//   "groups": [ { "expr": "newpage", "newPageOnChange": true } ],
//   "bands": [ { "type": "pageHeader", "height": 5000 }, { "type": "detail", "height": 10000 },
//              { "type": "pageFooter", "height": 0 } ],
//   "objects": [
//     { "kind": "field", "expr": "trim(item_no)", "x": 500, "y": 5600, "w": 12000, "h": 1600,
//       "font": { "family": "Arial", "pt": 9, "bold": true }, "align": "left",
//       "printWhen": "not(empty(item_no))", "stretch": false },
//     { "kind": "text", "text": "Ticket", ... }, { "kind": "line", ..., "pen": 5 },
//     { "kind": "rect", ..., "pen": 5, "fill": false }, { "kind": "picture", "file": "logo.png",
//     ... } ] }
//
// margins are [left, top, right, bottom]; page "size" is "Letter", "Legal", "A4" or "Custom" with
// "width" and "height". The page footer sits at the bottom of the page above the bottom margin.
//
// Bounds (a file beyond them is refused, naming the layout and the value): page sizes, margins,
// label widths, heights and gaps 0..4,000,000 (400 inches, about 10 m); positions, band heights and
// object sizes -4,000,000..4,000,000 (sizes and heights also not negative); pen 0..10,000 (one
// inch); font "pt" 1..200; label columns and rows 1..1000 each. "page", "label" and "font" must be
// objects, "groups", "bands" and "objects" lists of objects.
//
// LayoutDocument keeps the file's JSON as it was read and edits it in place, so the program can
// rewrite band heights and object positions without losing members it does not know. Layout is the
// checked, typed reading of a document that the renderer uses.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

#include "expression.h"
#include "platform/os/status.h"

namespace kelvora::print {

inline constexpr const char* kLayoutFormat = "kelvora-layout/1";
inline constexpr const char* kLayoutExtension = ".kly";

enum class BandType { PageHeader, Detail, PageFooter };
enum class ObjectKind { Field, Text, Line, Rect, Picture };
enum class Align { Left, Center, Right };

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct LayoutObject {
    ObjectKind kind = ObjectKind::Text;
    int x = 0, y = 0, w = 0, h = 0;
    std::optional<Expression> expr;       // field; picture (the file name, optional)
    QString text;                         // text
    QString file;                         // picture
    std::optional<Expression> printWhen;  // absent: always
    FontSpec font;
    Align align = Align::Left;
    int pen = 100;  // line width
    bool fill = false;
    bool stretch = false;  // field: grows down to hold all its lines (report bands only)
};

struct Band {
    BandType type = BandType::Detail;
    int height = 0;
};

struct Group {
    Expression expr;
    bool newPageOnChange = true;
};

struct PageSpec {
    QString size = QStringLiteral("Letter");
    int width = 85000;  // portrait sizes
    int height = 110000;
    bool landscape = false;
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;

    [[nodiscard]] int pageWidth() const { return landscape ? height : width; }
    [[nodiscard]] int pageHeight() const { return landscape ? width : height; }
};

struct LabelSheet {
    int columns = 1;
    int rows = 1;
    int width = 0;
    int height = 0;  // 0: the detail band's height is the step from one label down to the next
    int hGap = 0;
    int vGap = 0;
    bool acrossFirst = true;  // "across": 1 2 3 on the first row; "down": down the first column
    [[nodiscard]] int perSheet() const { return columns * rows; }
};

struct Layout {
    QString name;
    QString printSettings;
    int yearDigits = 4;
    PageSpec page;
    std::optional<LabelSheet> label;
    std::vector<Group> groups;
    std::vector<Band> bands;
    std::vector<LayoutObject> objects;

    [[nodiscard]] const Band* band(BandType type) const;
    [[nodiscard]] int bandHeight(BandType type) const;
    [[nodiscard]] int bandTop(BandType type) const;  // on the design surface
    // The band an object belongs to: the one its top lies in (the last band for objects below all).
    [[nodiscard]] BandType bandOf(const LayoutObject& object) const;
};

class LayoutDocument {
  public:
    LayoutDocument() = default;
    explicit LayoutDocument(QJsonObject json) : json_(std::move(json)) {}

    [[nodiscard]] static os::Result<LayoutDocument> load(const QString& path);
    [[nodiscard]] static os::Result<LayoutDocument> fromJson(const QByteArray& text);
    // Replaces the file as a whole (a failed write leaves the old file).
    [[nodiscard]] os::Status save(const QString& path) const;
    [[nodiscard]] QByteArray toJson() const;
    [[nodiscard]] const QJsonObject& json() const noexcept { return json_; }

    [[nodiscard]] os::Result<Layout> parse() const;

    [[nodiscard]] std::optional<int> bandHeight(BandType type) const;
    // False when the layout has no such band.
    bool setBandHeight(BandType type, int height);

    [[nodiscard]] int objectCount() const;
    [[nodiscard]] std::optional<ObjectKind> objectKind(int index) const;
    [[nodiscard]] std::optional<int> objectY(int index) const;
    bool setObjectPosition(int index, int x, int y);
    // Moves every object of `kind` down by `dy` (up when negative).
    void moveObjects(ObjectKind kind, int dy);

    [[nodiscard]] QString printSettings() const;
    void setPrintSettings(const QString& settings);

  private:
    QJsonObject json_;
};

// The copy count a stored print-settings text asks for ("COPIES=3"), 1 when it names none.
[[nodiscard]] int copiesOf(const QString& printSettings);

[[nodiscard]] QString bandTypeName(BandType type);
[[nodiscard]] QString objectKindName(ObjectKind kind);

}  // namespace kelvora::print

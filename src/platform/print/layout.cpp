#include "layout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>

#include "platform/os/files.h"

namespace kelvora::print {

using os::ErrorCode;
using os::Result;
using os::Status;

namespace {

// Used in both directions, for reading a type and for naming one. The match is exact, so "Detail"
// is not accepted for "detail".
constexpr struct {
    BandType type;
    const char* name;
} kBandNames[] = {{BandType::PageHeader, "pageHeader"},
                  {BandType::Detail, "detail"},
                  {BandType::PageFooter, "pageFooter"}};

constexpr struct {
    ObjectKind kind;
    const char* name;
} kKindNames[] = {{ObjectKind::Field, "field"},
                  {ObjectKind::Text, "text"},
                  {ObjectKind::Line, "line"},
                  {ObjectKind::Rect, "rect"},
                  {ObjectKind::Picture, "picture"}};

std::optional<BandType> bandTypeFrom(const QString& name) {
    for (const auto& b : kBandNames)
        if (name == QLatin1String(b.name)) return b.type;
    return std::nullopt;
}

std::optional<ObjectKind> kindFrom(const QString& name) {
    for (const auto& k : kKindNames)
        if (name == QLatin1String(k.name)) return k.kind;
    return std::nullopt;
}

// Bounds of the values a layout may give (see layout.h): beyond them a file is damaged or made in
// error, and printing it would ask the printer for pages kilometres long.
constexpr int kMaxLength = 4'000'000;  // 400 inches (about 10 m)
constexpr int kMaxPen = 10'000;        // one inch
constexpr double kMinPoints = 1;
constexpr double kMaxPoints = 200;
constexpr int kMaxLabels = 1000;  // columns or rows of a label sheet

// Reads a layout while collecting the first problem, so each member is one line below.
class Reader {
  public:
    // `where` is put in front of the message, as in "band 2: height must be a whole number".
    explicit Reader(QString where) : where_(std::move(where)) {}

    // A whole number within low..high.
    int integer(const QJsonObject& o, const char* key, int fallback, int low = -kMaxLength,
                int high = kMaxLength) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return fallback;
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || !std::isfinite(d) || std::floor(d) != d) {
            fail(QLatin1String(key) + QStringLiteral(" must be a whole number"));
            return fallback;
        }
        if (d < low || d > high) {
            outOfRange(key, d, low, high);
            return fallback;
        }
        return static_cast<int>(d);
    }
    // A number within low..high.
    double number(const QJsonObject& o, const char* key, double fallback, double low, double high) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        if (!v.isDouble()) {
            fail(QLatin1String(key) + QStringLiteral(" must be a number"));
            return fallback;
        }
        const double d = v.toDouble();
        if (!(d >= low && d <= high)) {
            outOfRange(key, d, low, high);
            return fallback;
        }
        return d;
    }
    void outOfRange(const char* key, double value, double low, double high) {
        fail(QLatin1String(key) + QStringLiteral(" ") + QString::number(value, 'g', 15) +
             QStringLiteral(" is outside ") + QString::number(low, 'g', 15) + QStringLiteral("..") +
             QString::number(high, 'g', 15));
    }
    // The array under `key` (empty when absent); anything else is refused.
    QJsonArray list(const QJsonObject& o, const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return {};
        if (!v.isArray()) fail(QLatin1String(key) + QStringLiteral(" must be a list"));
        return v.toArray();
    }
    // The object under `key` (empty when absent); anything else is refused.
    QJsonObject object(const QJsonObject& o, const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return {};
        if (!v.isObject()) fail(QLatin1String(key) + QStringLiteral(" must be an object"));
        return v.toObject();
    }
    // An entry of a list, which must be an object.
    QJsonObject entry(const QJsonValue& v) {
        if (!v.isObject()) fail(QStringLiteral("must be an object"));
        return v.toObject();
    }
    bool boolean(const QJsonObject& o, const char* key, bool fallback) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        if (!v.isBool()) fail(QLatin1String(key) + QStringLiteral(" must be true or false"));
        return v.toBool(fallback);
    }
    QString text(const QJsonObject& o, const char* key, const QString& fallback = {}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return fallback;
        if (!v.isString()) fail(QLatin1String(key) + QStringLiteral(" must be a text"));
        return v.toString(fallback);
    }
    std::optional<Expression> expression(const QJsonObject& o, const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return std::nullopt;
        auto e = Expression::parse(v.toString());
        if (!e) {
            fail(QLatin1String(key) + QStringLiteral(": ") + e.status().message());
            return std::nullopt;
        }
        return std::move(e.value());
    }
    void fail(const QString& what) {
        if (error_.isEmpty()) error_ = where_ + QStringLiteral(": ") + what;
    }
    void at(QString where) { where_ = std::move(where); }
    [[nodiscard]] bool ok() const { return error_.isEmpty(); }
    [[nodiscard]] const QString& error() const { return error_; }

  private:
    QString where_;
    QString error_;
};

void readPage(Reader& r, const QJsonObject& o, PageSpec& page) {
    r.at(QStringLiteral("page"));
    page.size = r.text(o, "size", page.size);
    if (page.size.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0) {
        page.width = 85000, page.height = 110000;
    } else if (page.size.compare(QLatin1String("Legal"), Qt::CaseInsensitive) == 0) {
        page.width = 85000, page.height = 140000;
    } else if (page.size.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0) {
        page.width = 82677, page.height = 116929;
    } else if (page.size.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) {
        page.width = r.integer(o, "width", 0, 0, kMaxLength);
        page.height = r.integer(o, "height", 0, 0, kMaxLength);
        if (page.width <= 0 || page.height <= 0)
            r.fail(QStringLiteral("custom size needs width and height"));
    } else {
        r.fail(QStringLiteral("unknown size ") + page.size);
    }
    const QString orientation = r.text(o, "orientation", QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        r.fail(QStringLiteral("orientation must be portrait or landscape"));
    page.landscape = orientation == QLatin1String("landscape");
    const QJsonValue margins = o.value(u"margins");
    if (!margins.isUndefined()) {
        const QJsonArray m = margins.toArray();
        if (!margins.isArray() || m.size() != 4) {
            r.fail(QStringLiteral("margins must be [left, top, right, bottom]"));
            return;
        }
        int* out[] = {&page.marginLeft, &page.marginTop, &page.marginRight, &page.marginBottom};
        for (int i = 0; i < 4; ++i) {
            const double d = m[i].toDouble(-1);
            if (!m[i].isDouble() || d < 0 || std::floor(d) != d) {
                r.fail(QStringLiteral("bad margin"));
            } else if (d > kMaxLength) {
                r.outOfRange("margin", d, 0, kMaxLength);
            } else {
                *out[i] = static_cast<int>(d);
            }
        }
    }
}

void readLabel(Reader& r, const QJsonObject& o, LabelSheet& label) {
    r.at(QStringLiteral("label"));
    label.columns = r.integer(o, "columns", 1, -kMaxLabels, kMaxLabels);
    label.rows = r.integer(o, "rows", 1, -kMaxLabels, kMaxLabels);
    label.width = r.integer(o, "width", 0, 0, kMaxLength);
    label.height = r.integer(o, "height", 0, 0, kMaxLength);
    label.hGap = r.integer(o, "hGap", 0, 0, kMaxLength);
    label.vGap = r.integer(o, "vGap", 0, 0, kMaxLength);
    const QString order = r.text(o, "order", QStringLiteral("across"));
    if (order != QLatin1String("across") && order != QLatin1String("down"))
        r.fail(QStringLiteral("order must be across or down"));
    label.acrossFirst = order != QLatin1String("down");
    if (label.columns < 1 || label.rows < 1 || label.columns * label.rows > 1000)
        r.fail(QStringLiteral("columns and rows must be at least 1"));
}

void readObject(Reader& r, const QJsonObject& o, LayoutObject& obj) {
    const auto kind = kindFrom(o.value(u"kind").toString());
    if (!kind) {
        r.fail(QStringLiteral("unknown kind ") + o.value(u"kind").toString());
        return;
    }
    obj.kind = *kind;
    obj.x = r.integer(o, "x", 0);
    obj.y = r.integer(o, "y", 0);
    obj.w = r.integer(o, "w", 0, -kMaxLength, kMaxLength);
    obj.h = r.integer(o, "h", 0, -kMaxLength, kMaxLength);
    obj.printWhen = r.expression(o, "printWhen");
    obj.pen = r.integer(o, "pen", obj.pen, -kMaxPen, kMaxPen);
    obj.fill = r.boolean(o, "fill", false);
    obj.stretch = r.boolean(o, "stretch", false);
    obj.text = r.text(o, "text");
    obj.file = r.text(o, "file");
    obj.expr = r.expression(o, "expr");
    if (obj.kind == ObjectKind::Field && !obj.expr && r.ok())
        r.fail(QStringLiteral("field needs expr"));
    const QString align = r.text(o, "align", QStringLiteral("left"));
    if (align == QLatin1String("center"))
        obj.align = Align::Center;
    else if (align == QLatin1String("right"))
        obj.align = Align::Right;
    else if (align != QLatin1String("left"))
        r.fail(QStringLiteral("align must be left, center or right"));
    const QJsonObject font = r.object(o, "font");
    obj.font.family = r.text(font, "family", obj.font.family);
    obj.font.pointSize = r.number(font, "pt", obj.font.pointSize, kMinPoints, kMaxPoints);
    obj.font.bold = r.boolean(font, "bold", false);
    obj.font.italic = r.boolean(font, "italic", false);
    obj.font.underline = r.boolean(font, "underline", false);
    if (obj.w < 0 || obj.h < 0 || obj.font.pointSize <= 0 || obj.pen < 0)
        r.fail(QStringLiteral("sizes must not be negative"));
}

// Finds the first band of this type and returns a copy of it. Changing the copy does not change
// the array, so `at` gives the index for writing it back; -1 means there is no such band.
QJsonObject bandObject(const QJsonArray& bands, BandType type, int* at) {
    for (int i = 0; i < bands.size(); ++i) {
        const QJsonObject b = bands[i].toObject();
        if (bandTypeFrom(b.value(u"type").toString()) == type) {
            *at = i;
            return b;
        }
    }
    *at = -1;
    return {};
}

}  // namespace

// The pointer refers into `bands` and becomes invalid once that vector grows or is replaced.
const Band* Layout::band(BandType type) const {
    for (const Band& b : bands)
        if (b.type == type) return &b;
    return nullptr;
}

// A missing band and a band of height 0 look the same here; use band() to tell them apart.
int Layout::bandHeight(BandType type) const {
    const Band* b = band(type);
    return b ? b->height : 0;
}

// Adds the heights of the bands listed before this one. With a page header of 1000 and a detail of
// 500, the page footer starts at 1500. For a type the layout lacks, the result is the height of
// all bands together.
int Layout::bandTop(BandType type) const {
    int top = 0;
    for (const Band& b : bands) {
        if (b.type == type) return top;
        top += b.height;
    }
    return top;
}

// With a page header of 1000 and a detail of 500, an object at y 999 is in the header and one at
// 1000 in the detail, since a band's lower edge belongs to the next. Bands without height are
// passed over. An object below all bands goes to the last one that has a height, and to the detail
// if none has.
BandType Layout::bandOf(const LayoutObject& object) const {
    int top = 0;
    const Band* last = nullptr;
    for (const Band& b : bands) {
        if (b.height > 0) {
            if (object.y < top + b.height) return b.type;
            last = &b;
        }
        top += b.height;
    }
    return last ? last->type : BandType::Detail;
}

Result<LayoutDocument> LayoutDocument::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {ErrorCode::NotFound, QStringLiteral("Cannot open layout ") + path};
    auto doc = fromJson(file.readAll());
    if (!doc)
        return Status(doc.status().code(), path + QStringLiteral(": ") + doc.status().message());
    return doc;
}

// Checks only that the text is a JSON object with the expected format mark. The page, bands and
// objects are checked later by parse(), so a document that loads may still fail there.
Result<LayoutDocument> LayoutDocument::fromJson(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return {ErrorCode::InvalidData, QStringLiteral("not JSON: ") + error.errorString()};
    if (!doc.isObject()) return {ErrorCode::InvalidData, QStringLiteral("not a layout object")};
    if (doc.object().value(u"format").toString() != QLatin1String(kLayoutFormat))
        return {ErrorCode::InvalidData, QStringLiteral("not a ") + QLatin1String(kLayoutFormat) +
                                            QStringLiteral(" layout")};
    return LayoutDocument(doc.object());
}

QByteArray LayoutDocument::toJson() const {
    // Writes the whole stored object, including members that parse() does not read.
    return QJsonDocument(json_).toJson(QJsonDocument::Indented);
}

Status LayoutDocument::save(const QString& path) const {
    if (const dbf::Status s = os::Files::replace(path, toJson()); !s)
        return {ErrorCode::IoError, QStringLiteral("Cannot write layout ") + path +
                                        QStringLiteral(": ") + os::Files::text(s)};
    return Status::success();
}

Result<Layout> LayoutDocument::parse() const {
    Layout layout;
    Reader r(QStringLiteral("layout"));
    layout.name = r.text(json_, "name");
    layout.printSettings = r.text(json_, "printSettings");
    layout.yearDigits = r.integer(json_, "yearDigits", 4);
    if (layout.yearDigits != 2 && layout.yearDigits != 4)
        r.fail(QStringLiteral("yearDigits must be 2 or 4"));
    readPage(r, r.object(json_, "page"), layout.page);
    r.at(QStringLiteral("layout"));
    if (json_.contains(u"label")) {
        LabelSheet label;
        readLabel(r, r.object(json_, "label"), label);
        layout.label = label;
    }
    r.at(QStringLiteral("layout"));
    const QJsonArray groups = r.list(json_, "groups");
    const QJsonArray bands = r.list(json_, "bands");
    const QJsonArray objects = r.list(json_, "objects");
    for (int i = 0; i < groups.size(); ++i) {
        r.at(QStringLiteral("group ") + QString::number(i + 1));
        const QJsonObject g = r.entry(groups[i]);
        auto expr = r.expression(g, "expr");
        if (!expr) {
            r.fail(QStringLiteral("group needs expr"));
            continue;
        }
        layout.groups.push_back({std::move(*expr), r.boolean(g, "newPageOnChange", true)});
    }
    for (int i = 0; i < bands.size(); ++i) {
        r.at(QStringLiteral("band ") + QString::number(i + 1));
        const QJsonObject b = r.entry(bands[i]);
        const auto type = bandTypeFrom(b.value(u"type").toString());
        if (!type) {
            r.fail(QStringLiteral("unknown band type ") + b.value(u"type").toString());
            continue;
        }
        if (layout.band(*type)) r.fail(QStringLiteral("band given twice"));
        const int height = r.integer(b, "height", 0, -kMaxLength, kMaxLength);
        if (height < 0) r.fail(QStringLiteral("height must not be negative"));
        layout.bands.push_back({*type, height});
    }
    for (int i = 0; i < objects.size(); ++i) {
        r.at(QStringLiteral("object ") + QString::number(i + 1));
        LayoutObject obj;
        readObject(r, r.entry(objects[i]), obj);
        layout.objects.push_back(std::move(obj));
    }
    // The layout is named, so the refusal says which file to mend.
    if (!r.ok())
        return {ErrorCode::InvalidData,
                layout.name.isEmpty()
                    ? r.error()
                    : QStringLiteral("Layout ") + layout.name + QStringLiteral(", ") + r.error()};
    return layout;
}

std::optional<int> LayoutDocument::bandHeight(BandType type) const {
    int at = -1;
    const QJsonObject b = bandObject(json_.value(u"bands").toArray(), type, &at);
    // No value means there is no such band; a band without a "height" gives 0.
    if (at < 0) return std::nullopt;
    return b.value(u"height").toInt(0);
}

// Returns false and changes nothing when the band is missing. Objects keep their y: if the page
// header grows from 1000 to 1200, an object at 1100 that was in the detail now counts as part of
// the header. Move objects separately where that is not wanted.
bool LayoutDocument::setBandHeight(BandType type, int height) {
    QJsonArray bands = json_.value(u"bands").toArray();
    int at = -1;
    QJsonObject b = bandObject(bands, type, &at);
    if (at < 0) return false;
    b.insert(QStringLiteral("height"), height);
    bands.replace(at, b);
    // `bands` is a detached copy, so the change reaches the document only by this insert.
    json_.insert(QStringLiteral("bands"), bands);
    return true;
}

int LayoutDocument::objectCount() const {
    return static_cast<int>(json_.value(u"objects").toArray().size());
}

std::optional<ObjectKind> LayoutDocument::objectKind(int index) const {
    const QJsonArray objects = json_.value(u"objects").toArray();
    // An index out of range and an unknown kind both give no value.
    if (index < 0 || index >= objects.size()) return std::nullopt;
    return kindFrom(objects[index].toObject().value(u"kind").toString());
}

std::optional<int> LayoutDocument::objectY(int index) const {
    const QJsonArray objects = json_.value(u"objects").toArray();
    if (index < 0 || index >= objects.size()) return std::nullopt;
    return objects[index].toObject().value(u"y").toInt(0);
}

// `y` is counted from the top of the first band, not from the object's own band, so a new position
// can put the object in another band. The values are stored as given, without a check against the
// page.
bool LayoutDocument::setObjectPosition(int index, int x, int y) {
    QJsonArray objects = json_.value(u"objects").toArray();
    if (index < 0 || index >= objects.size()) return false;
    QJsonObject o = objects[index].toObject();
    o.insert(QStringLiteral("x"), x);
    o.insert(QStringLiteral("y"), y);
    objects.replace(index, o);
    json_.insert(QStringLiteral("objects"), objects);
    return true;
}

// Shifts the objects of one kind in all bands; a positive `dy` moves them down. An object without
// "y" counts as being at 0, so it gets `dy` itself.
void LayoutDocument::moveObjects(ObjectKind kind, int dy) {
    QJsonArray objects = json_.value(u"objects").toArray();
    for (int i = 0; i < objects.size(); ++i) {
        QJsonObject o = objects[i].toObject();
        // kindFrom() gives no value for an unknown kind, which is unequal to any kind, so such
        // objects are left as they are.
        if (kindFrom(o.value(u"kind").toString()) != kind) continue;
        o.insert(QStringLiteral("y"), o.value(u"y").toInt(0) + dy);
        objects.replace(i, o);
    }
    json_.insert(QStringLiteral("objects"), objects);
}

QString LayoutDocument::printSettings() const {
    return json_.value(u"printSettings").toString();
}

void LayoutDocument::setPrintSettings(const QString& settings) {
    json_.insert(QStringLiteral("printSettings"), settings);
}

// Reads the number after COPIES in the settings text and gives 1 when it is missing or 0. "copies
// = 3" gives 3. A number too large for int also gives 1, since toInt() then returns 0.
int copiesOf(const QString& printSettings) {
    // COPIES must stand at the start or follow a blank, semicolon or comma, so a longer word that
    // merely ends in it, as in "XCOPIES=5", does not match.
    static const QRegularExpression copies(QStringLiteral("(?:^|[\\s;,])COPIES\\s*=\\s*(\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = copies.match(printSettings);
    const int n = m.hasMatch() ? m.captured(1).toInt() : 1;
    return n >= 1 ? n : 1;
}

// Gives the spelling used in the JSON, or an empty text for a type that is not in the table.
QString bandTypeName(BandType type) {
    for (const auto& b : kBandNames)
        if (b.type == type) return QLatin1String(b.name);
    return {};
}

QString objectKindName(ObjectKind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return QLatin1String(k.name);
    return {};
}

}  // namespace kelvora::print

#include "render_plan.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>

#include "platform/os/paths.h"

namespace kelvora::print {

using os::ErrorCode;
using os::Result;
using os::Status;

namespace {

constexpr int kMeasureDpi = 1200;

QFont qtFont(const FontSpec& spec) {
    QFont font(spec.family);
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    return font;
}

QString printable(QString text) {
    // CR LF must go first; otherwise its CR would turn into a second line break.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The height in ten-thousandths of an inch that `text` needs in a box `width` wide.
int measureHeight(const QString& text, const FontSpec& font, int width) {
    // Only the resolution of this one-pixel image matters: 1200 / 0.0254 rounds to 47244 dots per
    // metre, whatever the screen or printer has.
    static const QImage reference = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    const QFontMetricsF metrics(qtFont(font), &reference);
    // A width of 25000 (2.5 inches) gives 3000 pixels. The box is made so high that it does not
    // limit the wrapped text.
    const double widthPx = width * kMeasureDpi / 10000.0;
    const QRectF box = metrics.boundingRect(QRectF(0, 0, widthPx, 1e7),
                                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    // Rounded up so that the last line keeps its room: 200 pixels are 1666.67 units and become
    // 1667.
    return static_cast<int>(std::ceil(box.height() * 10000.0 / kMeasureDpi));
}

// One band laid out for the current row: items relative to the band's top and the left margin.
struct BandContent {
    std::vector<DrawItem> items;
    int height = 0;
};

class Planner {
  public:
    Planner(const Layout& layout, RowSource& source, const RenderOptions& options)
        : layout_(layout), source_(source), options_(options) {
        style_.order = options.dateOrder;
        style_.yearDigits = options.yearDigits.value_or(layout.yearDigits);
        plan_.page = layout.page;
        plan_.labels = layout.label.has_value();
    }

    // Moves the plan out, so a planner serves one run. On failure the pages planned so far are
    // dropped and only the status is returned.
    Result<RenderPlan> run() {
        const Status s = plan_.labels ? runLabels() : runReport();
        if (!s) return s;
        return std::move(plan_);
    }

  private:
    // The page number comes first, then the row's fields, then the named values. A known field
    // hides a variable of the same name even when the field is null.
    Result<QVariant> evaluate(const Expression& e) const {
        return e.evaluate(
            [this](const QString& name) -> std::optional<QVariant> {
                if (name.compare(QLatin1String("pageno"), Qt::CaseInsensitive) == 0) return pageNo_;
                if (auto v = source_.field(name)) return v;
                return source_.variable(name);
            },
            style_);
    }

    Status fail(const Status& s, int objectIndex) const {
        return {s.code(), QStringLiteral("Layout ") + layout_.name + QStringLiteral(", object ") +
                              QString::number(objectIndex + 1) + QStringLiteral(": ") +
                              s.message()};
    }

    // An empty result means that there is no picture to print: a blank name, an absolute path that
    // is no file, or a name not found in the picture folder.
    QString findPicture(const QString& name) const {
        if (name.trimmed().isEmpty()) return {};
        const QFileInfo info(name.trimmed());
        if (info.isAbsolute()) return info.isFile() ? info.filePath() : QString();
        return os::findFileCI(options_.pictureFolder, name.trimmed()).value_or(QString());
    }

    // Works in two passes: the first builds the items and notes which fields grew, the second
    // moves the items below them. The second needs the complete list, since objects need not be
    // stored from top to bottom. Footers and labels have a fixed place and are laid out without
    // stretching.
    Result<BandContent> layoutBand(BandType band, bool stretchAllowed) const {
        BandContent content;
        content.height = layout_.bandHeight(band);
        const int bandTop = layout_.bandTop(band);
        struct Grown {
            int bottom;  // design-surface bottom of the stretched object before growing
            int growth;
        };
        std::vector<Grown> grown;
        for (int i = 0; i < static_cast<int>(layout_.objects.size()); ++i) {
            const LayoutObject& obj = layout_.objects[static_cast<std::size_t>(i)];
            if (layout_.bandOf(obj) != band) continue;
            // A hidden object is skipped before its own expression is evaluated, so it cannot
            // stretch the band. The band keeps its design height.
            if (obj.printWhen) {
                const auto when = evaluate(*obj.printWhen);
                if (!when) return fail(when.status(), i);
                if (!isTrue(*when)) continue;
            }
            DrawItem item;
            item.kind = obj.kind;
            item.band = band;
            item.objectIndex = i;
            item.rect = QRect(obj.x, obj.y - bandTop, obj.w, obj.h);
            item.font = obj.font;
            item.align = obj.align;
            item.pen = obj.pen;
            item.fill = obj.fill;
            switch (obj.kind) {
                case ObjectKind::Field: {
                    const auto value = evaluate(*obj.expr);
                    if (!value) return fail(value.status(), i);
                    item.text = printable(formatValue(*value, style_));
                    if (obj.stretch && stretchAllowed) {
                        item.wrap = true;
                        const int needed = measureHeight(item.text, obj.font, obj.w);
                        // A field grows but does not shrink. At y 1000 with height 200 and 500
                        // needed, this records bottom 1200 and growth 300.
                        if (needed > obj.h) {
                            grown.push_back({obj.y + obj.h, needed - obj.h});
                            item.rect.setHeight(needed);
                        }
                    }
                    break;
                }
                case ObjectKind::Text:
                    item.text = printable(obj.text);
                    break;
                case ObjectKind::Picture: {
                    QString file = obj.file;
                    if (obj.expr) {
                        const auto value = evaluate(*obj.expr);
                        if (!value) return fail(value.status(), i);
                        file = value->toString();
                    }
                    item.picturePath = findPicture(file);
                    if (item.picturePath.isEmpty()) continue;  // a missing picture prints nothing
                    break;
                }
                case ObjectKind::Line:
                case ObjectKind::Rect:
                    break;
            }
            content.items.push_back(std::move(item));
        }
        // Objects below a stretched field move down by its growth, and the band grows with them.
        for (DrawItem& item : content.items) {
            // Back to design coordinates, as `bottom` is kept in them. With bottom 1200 and growth
            // 300, an object designed at y 1200 or more moves by 300, while one at 1100 stays.
            const int designTop = item.rect.top() + bandTop;
            int shift = 0;
            for (const Grown& g : grown)
                if (g.bottom <= designTop) shift = std::max(shift, g.growth);
            item.rect.translate(0, shift);
        }
        // The largest growth counts, not the sum: fields growing by 300 and 100 make the band 300
        // higher.
        int growth = 0;
        for (const Grown& g : grown)
            growth = std::max(growth, g.growth);
        content.height += growth;
        return content;
    }

    // Adds to the last page, so startPage must have run. `pageY` already includes the top margin;
    // the left margin is added here.
    void place(const BandContent& content, int pageY, int xOffset) {
        PlannedPage& page = plan_.pages.back();
        for (DrawItem item : content.items) {
            item.rect.translate(layout_.page.marginLeft + xOffset, pageY);
            page.items.push_back(std::move(item));
        }
    }

    // True when a group with "new page on change" has a value other than on the previous row.
    Result<bool> groupChanged() {
        std::vector<QString> values;
        bool changed = false;
        // The loop goes on after a change is found, because the next row is compared with all of
        // these values. On the first row `lastGroups_` is empty and nothing counts as changed.
        for (std::size_t g = 0; g < layout_.groups.size(); ++g) {
            const auto v = evaluate(layout_.groups[g].expr);
            if (!v)
                return Status(v.status().code(), QStringLiteral("Layout ") + layout_.name +
                                                     QStringLiteral(", group: ") +
                                                     v.status().message());
            values.push_back(formatValue(*v, style_));
            if (layout_.groups[g].newPageOnChange && g < lastGroups_.size() &&
                lastGroups_[g] != values.back())
                changed = true;
        }
        // Call this once per row: a second call would compare the row with itself and miss the
        // change.
        lastGroups_ = std::move(values);
        return changed;
    }

    // A footer taller than the printable height starts at the top margin, never above the sheet.
    int footerTop() const {
        return std::max(layout_.page.marginTop, layout_.page.pageHeight() -
                                                    layout_.page.marginBottom -
                                                    layout_.bandHeight(BandType::PageFooter));
    }

    Status startPage() {
        plan_.pages.emplace_back();
        // Counted before the header is laid out, so that its expressions see the new page's
        // number.
        ++pageNo_;
        auto header = layoutBand(BandType::PageHeader, true);
        if (!header) return header.status();
        place(*header, layout_.page.marginTop, 0);
        cursor_ = layout_.page.marginTop + header->height;
        return {};
    }

    // Keeps the footer as it looks for the last row placed. When a page turns out to be full, the
    // source is already on the next row, and a footer laid out then would show that row's values.
    Status refreshFooter() {
        auto footer = layoutBand(BandType::PageFooter, false);
        if (!footer) return footer.status();
        footer_ = std::move(*footer);
        return {};
    }

    void finishPage() { place(footer_, footerTop(), 0); }

    Status runReport() {
        bool onPage = false;
        while (source_.next()) {
            ++plan_.rows;
            const auto changed = groupChanged();
            if (!changed) return changed.status();
            if (onPage && *changed && plan_.pages.back().detailBands > 0) {
                finishPage();
                onPage = false;
            }
            // Laid out before the page is chosen, because the stretched height decides whether the
            // band fits.
            auto detail = layoutBand(BandType::Detail, true);
            if (!detail) return detail.status();
            // A band ending exactly at the footer fits: with the limit at 102000 and the cursor at
            // 100000, height 2000 stays and 2001 starts a page. The fit is not tested again after
            // startPage, so a band taller than a page is placed once on a fresh page.
            if (onPage && cursor_ + detail->height > footerTop() &&
                plan_.pages.back().detailBands > 0) {
                finishPage();
                onPage = false;
            }
            if (!onPage) {
                if (Status s = startPage(); !s) return s;
                onPage = true;
            }
            place(*detail, cursor_, 0);
            cursor_ += detail->height;
            ++plan_.pages.back().detailBands;
            if (Status s = refreshFooter(); !s) return s;
        }
        if (!onPage) {  // no rows: one page with its header and footer
            if (Status s = startPage(); !s) return s;
            if (Status s = refreshFooter(); !s) return s;
        }
        finishPage();
        return {};
    }

    Status runLabels() {
        const LabelSheet& sheet = *layout_.label;
        const int perSheet = sheet.perSheet();
        const int pitchX = sheet.width + sheet.hGap;
        const int pitchY =
            (sheet.height > 0 ? sheet.height : layout_.bandHeight(BandType::Detail)) + sheet.vGap;
        const int detailTop = layout_.bandTop(BandType::Detail);
        // A count beyond one sheet wraps round: with 30 cells, 33 leaves 3 blank and 30 leaves
        // none. A negative count is taken as 0, and `perSheet` must not be zero.
        int position = std::max(0, options_.skipLabels) % perSheet;
        bool onSheet = false;
        while (source_.next()) {
            ++plan_.rows;
            const auto changed = groupChanged();
            if (!changed) return changed.status();
            // `position` is the cell meant for this row. Later sheets start again at cell 0, so
            // skipped cells affect the first sheet only.
            if (onSheet && ((*changed && position > 0) || position >= perSheet)) {
                finishPage();
                onSheet = false;
                position = 0;
            }
            if (!onSheet) {
                if (Status s = startPage(); !s) return s;
                onSheet = true;
            }
            // Filled across with 3 columns, position 4 is column 1, row 1. Filled downwards with
            // 10 rows, position 12 is column 1, row 2.
            const int column = sheet.acrossFirst ? position % sheet.columns : position / sheet.rows;
            const int row = sheet.acrossFirst ? position / sheet.columns : position % sheet.rows;
            auto label = layoutBand(BandType::Detail, false);
            if (!label) return label.status();
            place(*label, layout_.page.marginTop + detailTop + row * pitchY, column * pitchX);
            ++position;
            ++plan_.pages.back().detailBands;
            if (Status s = refreshFooter(); !s) return s;
        }
        // Without rows no sheet is started and the plan stays without pages, unlike a report.
        if (onSheet) finishPage();
        return {};
    }

    const Layout& layout_;
    RowSource& source_;
    const RenderOptions& options_;
    DateStyle style_;
    RenderPlan plan_;
    int pageNo_ = 0;
    int cursor_ = 0;
    BandContent footer_;
    std::vector<QString> lastGroups_;
};

}  // namespace

Result<RenderPlan> planLayout(const Layout& layout, RowSource& source,
                              const RenderOptions& options) {
    return Planner(layout, source, options).run();
}

}  // namespace kelvora::print

#include "config/params_layouts.h"

#include <cmath>

#include "platform/os/paths.h"

namespace kelvora::config {

namespace {

using print::BandType;
using print::LayoutDocument;
using print::ObjectKind;

constexpr const char* kFadLayout = "FAD";

os::Result<LayoutEdit> loadEdit(const QString& folder, const QString& name) {
    const QString file = name + QLatin1String(print::kLayoutExtension);
    const auto path = os::findFileCI(folder, file);
    if (!path)
        return {os::ErrorCode::NotFound,
                QStringLiteral("Cannot open layout ") + folder + QLatin1Char('/') + file};
    auto doc = LayoutDocument::load(*path);
    if (!doc) return doc.status();
    if (auto parsed = doc->parse(); !parsed)
        return os::Status(parsed.status().code(),
                          *path + QStringLiteral(": ") + parsed.status().message());
    return LayoutEdit{*path, *doc, *doc};
}

os::Result<int> bandOf(const QString& folder, const QString& name, BandType band) {
    auto edit = loadEdit(folder, name);
    if (!edit) return edit.status();
    return edit->before.bandHeight(band).value_or(0);
}

bool oneLabel(int labelsPg) {
    return labelsPg == 1;
}

}  // namespace

int tenThousandthsOf(double inches) {
    return static_cast<int>(std::lround(inches * kInch));
}

os::Result<int> readLabelPosition(const QString& folder, int labelsPg) {
    return oneLabel(labelsPg) ? bandOf(folder, QStringLiteral("itemlbl1"), BandType::Detail)
                              : bandOf(folder, QStringLiteral("itemlbl"), BandType::PageHeader);
}

os::Result<int> read4473Position(const QString& folder) {
    return bandOf(folder, QString::fromLatin1(kFadLayout), BandType::PageFooter);
}

os::Result<std::vector<LayoutEdit>> labelPositionEdits(const QString& folder, int labelsPg,
                                                       int position) {
    const bool one = oneLabel(labelsPg);
    const QString addrs = one ? QStringLiteral("addrslb1") : QStringLiteral("addrslbl");
    const QString items = one ? QStringLiteral("itemlbl1") : QStringLiteral("itemlbl");
    std::vector<LayoutEdit> edits;
    for (const QString& name : {addrs, items}) {
        auto edit = loadEdit(folder, name);
        if (!edit) return edit.status();
        LayoutDocument& doc = edit->after;
        if (one) {
            (void)doc.setBandHeight(BandType::Detail, position);
        } else {
            const int dy = position - doc.bandHeight(BandType::PageHeader).value_or(0);
            doc.moveObjects(ObjectKind::Field, dy);
            if (name == items) doc.moveObjects(ObjectKind::Line, dy);
            (void)doc.setBandHeight(BandType::PageHeader, position);
        }
        edits.push_back(std::move(*edit));
    }
    return edits;
}

os::Result<std::vector<LayoutEdit>> fadPositionEdits(const QString& folder, int position) {
    auto edit = loadEdit(folder, QString::fromLatin1(kFadLayout));
    if (!edit) return edit.status();
    (void)edit->after.setBandHeight(BandType::PageFooter, position);
    return std::vector<LayoutEdit>{std::move(*edit)};
}

os::Status saveLayoutEdits(const std::vector<LayoutEdit>& edits) {
    for (size_t i = 0; i < edits.size(); ++i) {
        if (os::Status s = edits[i].after.save(edits[i].path); !s) {
            for (size_t back = i; back-- > 0;)
                (void)edits[back].before.save(edits[back].path);
            return s;
        }
    }
    return os::Status::success();
}

}  // namespace kelvora::config

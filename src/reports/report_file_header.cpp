#include "reports/report_file_header.h"

#include <QDir>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "platform/os/code_page.h"
#include "platform/print/report_file_writer.h"

namespace kelvora::reports {

namespace {

std::vector<std::string> addressLines(const std::string& address) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from <= address.size()) {
        const size_t end = address.find('\n', from);
        std::string line = address.substr(from, end == std::string::npos ? end : end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return lines;
}

std::string shopAddress(core::RunState& rs) {
    if (!rs.db().area("PARAMS")) return {};
    core::Borrow params(rs, "PARAMS");
    if (params.area().eof()) return {};
    const dbf::Value value = core::fieldOf(params.area(), "COMP_DAT");
    return value.type() == dbf::ValueType::Character ? value.bytes() : std::string();
}

}  // namespace

std::vector<std::string> reportFileHeader(const std::string& shop, const std::string& address,
                                          const ReportHeadings& headings, int ruleWidth) {
    std::vector<std::string> out{core::trimBoth(shop)};
    const std::vector<std::string> lines = addressLines(address);
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < lines.size() ? core::trimBoth(lines[i]) : std::string());
    out.insert(out.end(), {std::string(), headings.footerL, std::string(), headings.headLine0,
                           headings.headLine, std::string(static_cast<size_t>(ruleWidth), '-')});
    return out;
}

namespace {

os::Status writeFile(core::RunState& rs, const QString& path,
                     const std::vector<std::string>& header, LinePadding padding) {
    dbf::WorkArea* temp = rs.db().area(kPawnTemp);
    print::ReportFileWriter file(path);
    if (os::Status opened = file.open(); !opened.ok()) return opened;
    for (const std::string& line : header)
        file.writeLine(os::decodeText(line));
    if (temp) {
        core::check(temp->goTop());
        for (; !temp->eof(); core::check(temp->skip())) {
            const std::string line = core::rawTextOf(*temp, "XLINE");
            file.writeLine(
                os::decodeText(padding == LinePadding::Kept ? line : core::trimRight(line)));
        }
    }
    return file.finish();
}

}  // namespace

os::Status writeReportFile(core::RunState& rs, const QString& path, const ReportHeadings& headings,
                           int ruleWidth, LinePadding padding) {
    return writeFile(
        rs, path, reportFileHeader(rs.thecompany, shopAddress(rs), headings, ruleWidth), padding);
}

os::Status writeReportLines(core::RunState& rs, const QString& path) {
    return writeFile(rs, path, {}, LinePadding::Kept);
}

QString proposedReportFile(const QString& name) {
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\") + name;
#else
    return QDir::home().filePath(name);
#endif
}

}  // namespace kelvora::reports

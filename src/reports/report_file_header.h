#pragma once
// The text file a list report writes: the standard header (the shop's name, four address lines, an
// empty line, the title line, an empty line, HeadLine0, HeadLine and a rule of dashes), then one
// line per PawnTemp line without its trailing blanks. The file replaces an old one only once it is
// complete; every failure is returned and the old file then stays as it was.

#include <QString>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/os/status.h"
#include "reports/report_pattern.h"

namespace kelvora::reports {

inline constexpr int kReportRuleWidth = 79;

// Whether the file's lines keep PawnTemp's trailing blanks (reports of fixed-width lines read by
// other programs) or lose them.
enum class LinePadding { Trimmed, Kept };

// The header's eleven lines: `shop` and `address` as stored (the address's lines by CR LF or LF).
[[nodiscard]] std::vector<std::string> reportFileHeader(const std::string& shop,
                                                        const std::string& address,
                                                        const ReportHeadings& headings,
                                                        int ruleWidth = kReportRuleWidth);

// Writes the header (the run's shop and PARAMS.comp_dat) and the lines of PawnTemp to `path`.
[[nodiscard]] os::Status writeReportFile(core::RunState& rs, const QString& path,
                                         const ReportHeadings& headings,
                                         int ruleWidth = kReportRuleWidth,
                                         LinePadding padding = LinePadding::Trimmed);
// The lines of PawnTemp alone, as stored.
[[nodiscard]] os::Status writeReportLines(core::RunState& rs, const QString& path);

// Where the save dialog proposes a report's file `name`: the root folder of drive C where there
// are drive letters, the home folder elsewhere.
[[nodiscard]] QString proposedReportFile(const QString& name);

}  // namespace kelvora::reports

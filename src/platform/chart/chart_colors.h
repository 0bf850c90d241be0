#pragma once
// The colour names a chart's data rows give their bars ("Green", "DkGray", "LtBlue"...).

#include <QColor>
#include <QString>

namespace kelvora::chart {

// The colour of a name in any case, blanks around it ignored; an unknown or empty name gives
// kDefaultBarColor, so a row with a misspelt colour still shows.
[[nodiscard]] QColor colorNamed(const QString& name);

inline const QColor kDefaultBarColor{0x80, 0x80, 0x80};

}  // namespace kelvora::chart

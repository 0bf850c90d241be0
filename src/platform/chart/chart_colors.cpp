#include "chart_colors.h"

#include <array>

namespace kelvora::chart {

namespace {

struct NamedColor {
    const char* name;
    QRgb rgb;
};

// The classic sixteen-colour palette, the shades named by "Dk" and "Lt" prefixes.
constexpr std::array<NamedColor, 22> kColors{{
    {"Black", 0x000000},     {"White", 0xffffff},    {"Red", 0xff0000},      {"Green", 0x00ff00},
    {"Blue", 0x0000ff},      {"Yellow", 0xffff00},   {"Cyan", 0x00ffff},     {"Magenta", 0xff00ff},
    {"Gray", 0x808080},      {"DkGray", 0x808080},   {"LtGray", 0xc0c0c0},   {"DkRed", 0x800000},
    {"DkGreen", 0x008000},   {"DkBlue", 0x000080},   {"DkYellow", 0x808000}, {"DkCyan", 0x008080},
    {"DkMagenta", 0x800080}, {"Brown", 0x808000},    {"LtRed", 0xff8080},    {"LtGreen", 0x80ff80},
    {"LtBlue", 0x8080ff},    {"LtYellow", 0xffff80},
}};

}  // namespace

QColor colorNamed(const QString& name) {
    const QString wanted = name.trimmed();
    for (const NamedColor& entry : kColors) {
        if (wanted.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(entry.rgb);
    }
    return kDefaultBarColor;
}

}  // namespace kelvora::chart

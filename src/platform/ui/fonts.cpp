/*
 * Each face is asked for by family name, with a style hint that steers Qt's substitute when that
 * family is absent.
 */
#include "fonts.h"

namespace kelvora::ui {

QFont mainFont(int pointSize) {
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QFont fixedFont(int pointSize) {
    QFont f(QStringLiteral("Courier New"), pointSize);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

}  // namespace kelvora::ui

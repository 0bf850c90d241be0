/*
 * Turns the grid's parameter string into a GenSelParams and answers questions derived from it,
 * such as whether a column takes edits and how wide it is. parseGenSel splits the string at the
 * bars and hands the first part, word by word, to applyModifier, which sets flags and collects
 * column numbers. Parts left off the end read as empty, and modifier words that match nothing are
 * ignored.
 */
#include "core/gensel_params.h"

#include <algorithm>
#include <cmath>

namespace kelvora::core {

namespace {

// "U5" -> 5 for prefix "U"; 0 when the rest is no column number 1..10.
int columnAfter(const QString& word, QLatin1StringView prefix) {
    // The result 0 doubles as "no match", which lets applyModifier use the call directly as a
    // condition.
    if (!word.startsWith(prefix) || word.size() == prefix.size()) return 0;
    bool ok = false;
    const int n = word.mid(prefix.size()).toInt(&ok);
    return ok && n >= 1 && n <= kGenSelMaxFields ? n : 0;
}

// Words match in either case. Exact words are tested before prefixes, so a lone U means undo while
// U5 marks column 5. Words are split at blanks, so a help file name can't contain one.
void applyModifier(GenSelParams& p, const QString& original) {
    const QString word = original.toUpper();
    if (word == QLatin1String("S")) {
        p.select = true;
    } else if (word == QLatin1String("SOK")) {
        p.select = p.selectReadsOk = true;
    } else if (word == QLatin1String("ECANCEL")) {
        p.exitReadsCancel = true;
    } else if (word == QLatin1String("E")) {
        p.edit = true;
    } else if (word == QLatin1String("A")) {
        p.addNew = true;
    } else if (word == QLatin1String("D")) {
        p.remove = true;
    } else if (word == QLatin1String("U")) {
        p.undoRow = true;
    } else if (word == QLatin1String("READONLY")) {
        p.readOnly = true;
    } else if (word == QLatin1String("DISABLE")) {
        p.disable = true;
    } else if (word == QLatin1String("TAGSORT")) {
        p.tagSort = true;
    } else if (word == QLatin1String("VIEW")) {
        p.view = true;
    } else if (word.startsWith(QLatin1String("HLP")) && word.size() > 3) {
        p.helpFile = original.mid(3);  // the file name keeps its case
    } else if (const int u = columnAfter(word, QLatin1String("U"))) {
        p.upperColumns.insert(u);
    } else if (const int m = columnAfter(word, QLatin1String("P"))) {
        // A bare number gets a # in front so that columnAfter can check it too: 7 becomes #7 and
        // enables column 7, while 12 is out of range and ignored.
        p.maskedColumns.insert(m);
    } else if (const int n = columnAfter(QLatin1Char('#') + word, QLatin1String("#"))) {
        p.enabledColumns.insert(n);
    }
}

// Blank text gives an empty list, where split would give one empty entry. Gaps inside are kept:
// "A,,B" gives three entries, so later columns keep their numbers.
QStringList trimmedList(const QString& text) {
    QStringList out;
    if (text.trimmed().isEmpty()) return out;
    for (const QString& part : text.split(QLatin1Char(',')))
        out << part.trimmed();
    return out;
}

}  // namespace

bool GenSelParams::headerRow() const {
    return std::any_of(titles.begin(), titles.end(),
                       [](const QString& t) { return !t.trimmed().isEmpty(); });
}

bool GenSelParams::columnEditable(int column, bool editPressed) const {
    if (enabledColumns.count(column)) return true;
    if (disable) return false;
    return !readOnly || editPressed;
}

GenSelParams parseGenSel(const QString& parameters) {
    GenSelParams p;
    const QStringList parts = parameters.split(QLatin1Char('|'));
    auto part = [&](int i) { return i < parts.size() ? parts[i] : QString(); };
    for (const QString& word : part(0).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        applyModifier(p, word);
    p.caption = part(1);
    p.alias = part(2).trimmed();
    p.returnAlias = part(3).trimmed();
    p.fields = trimmedList(part(4));
    // Titles are matched to fields by position, so empty ones must stay in the list.
    p.titles = part(5).split(QLatin1Char(','));
    return p;
}

// A field of width 10 under a 14-character title at factor 1 gives max(36, 90, 105) = 105. Halves
// round up: a 5-character title needs 37.5, so 38.
int genSelColumnWidth(int fieldWidth, const QString& title, double widthFactor) {
    const double byField = fieldWidth * 9.0 * widthFactor;
    const double byTitle = static_cast<double>(title.size()) * 7.5;
    return static_cast<int>(std::lround(std::max({36.0, byField, byTitle})));
}

}  // namespace kelvora::core

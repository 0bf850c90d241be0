/*
 * Holds rows and named values in memory and steps through them with one index. Names are
 * lower-cased both when stored and when looked up, which makes every lookup ignore case.
 */
#include "row_source.h"

namespace kelvora::print {

namespace {
QVariantHash lowerKeys(const QVariantHash& in) {
    QVariantHash out;
    for (auto it = in.cbegin(); it != in.cend(); ++it)
        out.insert(it.key().toLower(), it.value());
    return out;
}
}  // namespace

void MemoryRowSource::setColumns(const QStringList& names) {
    for (const QString& n : names)
        columns_.insert(n.toLower(), true);
}

void MemoryRowSource::addRow(const QVariantHash& row) {
    QVariantHash lowered = lowerKeys(row);
    // Each row adds its names to the known columns, so a field that only one row has is null, not
    // unknown, in the others.
    for (auto it = lowered.cbegin(); it != lowered.cend(); ++it)
        columns_.insert(it.key(), true);
    rows_.push_back(std::move(lowered));
}

void MemoryRowSource::addBlankRows(int count, const QVariantHash& values) {
    for (int i = 0; i < count; ++i)
        addRow(values);
}

void MemoryRowSource::setVariable(const QString& name, const QVariant& value) {
    variables_.insert(name.toLower(), value);
}

bool MemoryRowSource::next() {
    // The index starts at -1 and stops at the row count: with two rows it goes 0, 1, 2, and
    // further calls stay at 2 and return false.
    if (current_ < rowCount()) ++current_;
    return current_ < rowCount();
}

std::optional<QVariant> MemoryRowSource::field(const QString& name) const {
    const QString key = name.toLower();
    if (!columns_.contains(key)) return std::nullopt;
    if (current_ < 0 || current_ >= rowCount()) return QVariant();
    return rows_[static_cast<std::size_t>(current_)].value(key);
}

std::optional<QVariant> MemoryRowSource::variable(const QString& name) const {
    const auto it = variables_.constFind(name.toLower());
    if (it == variables_.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace kelvora::print

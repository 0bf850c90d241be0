#pragma once
// The data a layout prints: the rows it runs over (named values, one row at a time) and the named
// values of the run (variables such as headings, the shop's name, another table's current row as
// "PARAMS.ffl_no"). The table engine feeds it later; tests use the in-memory source.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace kelvora::print {

class RowSource {
  public:
    virtual ~RowSource() = default;
    // Moves to the next row (the first one on the first call); false after the last.
    virtual bool next() = 0;
    // A field of the current row, by name ignoring case. A known field with no current row (before
    // the first or after the last) gives a null value; an unknown name gives nothing.
    [[nodiscard]] virtual std::optional<QVariant> field(const QString& name) const = 0;
    // A named value of the run, by name ignoring case.
    [[nodiscard]] virtual std::optional<QVariant> variable(const QString& name) const = 0;
};

class MemoryRowSource final : public RowSource {
  public:
    // The field names every row has; a row that leaves one out holds a null value there (a blank
    // label row). Without this, the names of all added rows count.
    void setColumns(const QStringList& names);
    void addRow(const QVariantHash& row);
    void addBlankRows(int count, const QVariantHash& values = {});
    void setVariable(const QString& name, const QVariant& value);

    bool next() override;
    [[nodiscard]] std::optional<QVariant> field(const QString& name) const override;
    [[nodiscard]] std::optional<QVariant> variable(const QString& name) const override;

    [[nodiscard]] int rowCount() const { return static_cast<int>(rows_.size()); }

  private:
    QHash<QString, bool> columns_;    // lower-cased names
    std::vector<QVariantHash> rows_;  // lower-cased keys
    QVariantHash variables_;          // lower-cased keys
    int current_ = -1;
};

}  // namespace kelvora::print

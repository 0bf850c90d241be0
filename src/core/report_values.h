#pragma once
// Named values a caller hands a layout beside the run's own (record variables, thecompany,
// "ALIAS.field"): texts, numbers, dates, and lists that the layout reads as name[n] (from 1).
// Names compare ignoring case; a value given here wins over a run value of the same name.

#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/code_page.h"

namespace kelvora::core {

class ReportValues {
  public:
    void set(const QString& name, QVariant value) {
        values_.insert(name.toLower(), std::move(value));
    }
    // Stored text (bytes of the shop's code page).
    void setText(const QString& name, const std::string& bytes) {
        set(name, os::decodeText(bytes));
    }
    void setList(const QString& name, const std::vector<std::string>& lines) {
        QVariantList list;
        for (const std::string& line : lines)
            list.push_back(os::decodeText(line));
        set(name, list);
    }
    [[nodiscard]] std::optional<QVariant> find(const QString& name) const {
        const auto it = values_.constFind(name.toLower());
        if (it == values_.constEnd()) return std::nullopt;
        return *it;
    }
    [[nodiscard]] bool empty() const { return values_.isEmpty(); }

  private:
    QVariantHash values_;
};

}  // namespace kelvora::core

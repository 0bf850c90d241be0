#pragma once
// The installed printers and the default one, as the print system (CUPS through Qt) lists them,
// behind an interface tests can fake.

#include <QString>
#include <QStringList>
#include <optional>

namespace kelvora::print {

class PrinterCatalog {
  public:
    virtual ~PrinterCatalog() = default;
    [[nodiscard]] virtual QStringList installedPrinters() const = 0;
    // The system's default printer at this moment; empty when there is none.
    [[nodiscard]] virtual QString defaultPrinter() const = 0;
};

class SystemPrinterCatalog final : public PrinterCatalog {
  public:
    [[nodiscard]] QStringList installedPrinters() const override;
    [[nodiscard]] QString defaultPrinter() const override;
};

class FixedPrinterCatalog final : public PrinterCatalog {
  public:
    FixedPrinterCatalog(QStringList printers, QString defaultPrinter)
        : printers_(std::move(printers)), default_(std::move(defaultPrinter)) {}
    [[nodiscard]] QStringList installedPrinters() const override { return printers_; }
    [[nodiscard]] QString defaultPrinter() const override { return default_; }

  private:
    QStringList printers_;
    QString default_;
};

// A receipt printer counts as "Generic / Text Only" when its queue name holds "generic" and "text"
// in any letter case (CUPS queue names cannot hold blanks or "/", so "Generic_Text_Only" is the
// usual name).
[[nodiscard]] bool isGenericTextOnly(const QString& queueName);

// The first installed printer that counts as "Generic / Text Only".
[[nodiscard]] std::optional<QString> findGenericTextPrinter(const PrinterCatalog& catalog);

}  // namespace kelvora::print

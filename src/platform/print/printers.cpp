/*
 * Reads the printer names from Qt and picks out a text-only queue by its name.
 */
#include "printers.h"

#include <QPrinterInfo>

namespace kelvora::print {

QStringList SystemPrinterCatalog::installedPrinters() const {
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinterCatalog::defaultPrinter() const {
    return QPrinterInfo::defaultPrinterName();
}

bool isGenericTextOnly(const QString& queueName) {
    return queueName.contains(QLatin1String("generic"), Qt::CaseInsensitive) &&
           queueName.contains(QLatin1String("text"), Qt::CaseInsensitive);
}

// The catalog's order decides between several matches. With none the result is empty, and no
// default printer is put in its place.
std::optional<QString> findGenericTextPrinter(const PrinterCatalog& catalog) {
    for (const QString& name : catalog.installedPrinters())
        if (isGenericTextOnly(name)) return name;
    return std::nullopt;
}

}  // namespace kelvora::print

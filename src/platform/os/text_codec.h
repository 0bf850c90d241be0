#pragma once
// The 8-bit code page of the shop's text files and receipts (Windows-1252, as the existing data
// holds it). Characters the code page lacks are written as "?".

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kelvora::os {

[[nodiscard]] QByteArray toWindows1252(const QString& text);
[[nodiscard]] QString fromWindows1252(QByteArrayView bytes);

}  // namespace kelvora::os

#pragma once
// The demo shop's sample inventory: a few customers, merchandise (one item a firearm, one on
// police hold), a two-item pawn ticket, a layaway and the history rows of the transactions that
// made them, dated around the day the demo is laid out.

#include <QDate>
#include <QString>

#include "platform/dbf/status.h"

namespace kelvora::shop {

// Fills the sample rows into the data folder made by createDataFolder (its tables empty).
[[nodiscard]] dbf::Status fillDemoInventory(const QString& folder, const QDate& today);

}  // namespace kelvora::shop

#pragma once
// The fee set a new data folder starts with, the one the editor's demo notice describes.

#include <string>

#include "platform/dbf/session.h"

namespace kelvora::config {

// Appends set 1 to the FEES table of the data folder `folder` (made already, empty): markup
// period 1 at 20 % per 30 days or portion and the conditional "Lost ticket" fee of 3.00, with
// default, maturity and renewal periods of 30 days.
[[nodiscard]] dbf::Status fillSampleFees(dbf::Session& session, const std::string& folder);

}  // namespace kelvora::config

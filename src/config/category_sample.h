#pragma once
// The small category tree a new data folder starts with.

#include <string>

#include "platform/dbf/session.h"

namespace kelvora::config {

// Appends the sample nodes to CATEGORY and a pre-price to CATVALR of the data folder `folder`
// (both tables made already, empty).
[[nodiscard]] dbf::Status fillSampleCategories(dbf::Session& session, const std::string& folder);

}  // namespace kelvora::config

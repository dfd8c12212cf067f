// png_read.h -- the platform tests read their shots with the shared reader.
#pragma once

#include "support/png_read.h"

namespace platform_test {
using test_support::Png;
}  // namespace platform_test

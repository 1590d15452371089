#pragma once

#include "ui/frame/app_data.h"

namespace kelu {

// A small Venezuelan restaurant for screenshots and screen tests: a menu with recipes, a pantry
// with a few ingredients running low, six tables and three days of sales ending now.
void fillSampleRestaurant(AppData& data, std::int64_t nowMs);

} // namespace kelu

// End times of the advert boosts and the reward events: texts
// "yyyy/MM/dd HH:mm:ss" on the device's local clock (the wall clock shifted by
// its UTC offset), compared with it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace OrvelUI::LocalEndTime {

// Now on the local clock, ms since 1970 (local calendar).
std::int64_t NowMs();
// Whole seconds are kept; the milliseconds are dropped.
std::string Format(std::int64_t localMs);
// None (logged, with the key) for a text that is not such a time.
std::optional<std::int64_t> Parse(std::string_view text, std::string_view what);

}  // namespace OrvelUI::LocalEndTime

// Enumeration values as the integers that tables and messages carry.
#pragma once
#include <type_traits>

namespace OrvelKit {

struct EnumExtension {
    template <typename E>
        requires std::is_enum_v<E>
    static constexpr int ToInt(E value) {
        return static_cast<int>(static_cast<std::underlying_type_t<E>>(value));
    }
};

}  // namespace OrvelKit

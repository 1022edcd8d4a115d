// Values read from the packed little-endian records of the B and E files and
// the big-endian ones of the almanac files, whatever the host's byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace rawfiles {

inline uint64_t Le_Bits(const unsigned char* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}
inline uint64_t Be_Bits(const unsigned char* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

template <typename T>
T From_Bits(uint64_t bits) {
    if constexpr (sizeof(T) == 8 && !std::is_integral_v<T>) {
        T v;
        std::memcpy(&v, &bits, 8);
        return v;
    } else if constexpr (sizeof(T) == 4 && !std::is_integral_v<T>) {
        const auto b = static_cast<uint32_t>(bits);
        T v;
        std::memcpy(&v, &b, 4);
        return v;
    } else {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(bits));
    }
}

template <typename T>
T Le(const unsigned char* p) {
    return From_Bits<T>(Le_Bits(p, sizeof(T)));
}
template <typename T>
T Be(const unsigned char* p) {
    return From_Bits<T>(Be_Bits(p, sizeof(T)));
}

}  // namespace rawfiles

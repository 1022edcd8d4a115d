// Writing JSON text into a stack buffer whose size the caller has bounded:
// no capacity checks per character, one append to the output per piece.
#pragma once

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <string_view>

#include "shortest_number.h"

struct Text_Cursor {
    char* at;

    // Text known to need no escapes (keys, names), as it stands.
    template <size_t N>
    void Literal(const char (&text)[N]) {
        std::memcpy(at, text, N - 1);
        at += N - 1;
    }
    void Plain(std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    }
    void Int(long long v) {
        const fmt::format_int text(v);
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    }
    // Shortest form; null for what JSON cannot hold.
    template <typename T>
    void Number(T v) {
        if (std::isfinite(v))
            at = shortest_number::Write(at, v);
        else
            Literal("null");
    }
};

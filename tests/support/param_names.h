// Names of parameterised test cases that gtest and ctest can both take:
// letters and digits, every other run of characters one underscore.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

inline std::string Param_Name(std::string_view text) {
    std::string name;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "unnamed" : name;
}

}  // namespace test_support

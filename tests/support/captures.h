// The real receiver captures kept with the tests (tests/data/captures, with
// their provenance and licence notices in the README beside them).
#pragma once

#include <string>

namespace test_support {

// Path of a capture by its file name, say "ac12_binary.log".
std::string Capture_Path(const std::string& name);

}  // namespace test_support

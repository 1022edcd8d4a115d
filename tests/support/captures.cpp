/*
 * Joins a file name to the captures directory under ASHTECH_SOURCE_DIR, without checking that the
 * file exists.
 */
#include "support/captures.h"

namespace test_support {

std::string Capture_Path(const std::string& name) {
    return std::string(ASHTECH_SOURCE_DIR) + "/tests/data/captures/" + name;
}

}  // namespace test_support

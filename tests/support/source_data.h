#pragma once

#include <cstdlib>
#include <string>

namespace kindling::test {

/// The shipped designer data in the source tree (the test runner sets KINDLING_SOURCE_DIR).
inline std::string SourceDataFolder() {
    const char* source = std::getenv("KINDLING_SOURCE_DIR");
    return std::string(source ? source : ".") + "/data";
}

} // namespace kindling::test

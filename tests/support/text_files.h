// Reading the files that tests look at: logs and images.
#pragma once

#include <string>

namespace randtable::e2e {

// The whole file; "" when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace randtable::e2e

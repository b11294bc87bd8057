// Reading the files that tests look at: logs, images and source files.
#pragma once

#include <string>
#include <vector>

namespace randtable::e2e {

// The whole file; "" when it cannot be read.
std::string ReadFile(const std::string& path);

// The source lines up to and with the one named "path:number" (a " (discriminator ...)" after
// it is ignored); empty when there is no such line.
std::vector<std::string> LinesUpTo(const std::string& location);

}  // namespace randtable::e2e

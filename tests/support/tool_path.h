// Finds the host tools that tests run (strace, addr2line) where the shell would: on PATH.
#pragma once

#include <string>

namespace randtable::e2e {

// The path of the executable `name` in the first folder of PATH that holds one; "" when none
// does.
std::string ToolPath(const std::string& name);

}  // namespace randtable::e2e

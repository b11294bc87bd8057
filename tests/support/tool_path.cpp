#include "tests/support/tool_path.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace randtable::e2e {

std::string ToolPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? "" : folders.substr(colon + 1);
    // An empty entry means the working folder, which is not where a tool is looked for here.
    if (folder.empty()) continue;
    std::string candidate = std::string(folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace randtable::e2e

/*
 * Loads files for tests, either whole as raw bytes or line by line up to a given source location.
 */
#include "tests/support/text_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace randtable::e2e {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> LinesUpTo(const std::string& location) {
  const std::size_t colon = location.rfind(':');
  if (colon == std::string::npos) return {};
  // atoi stops at the first non-digit and gives 0 when there is no number, which the check below
  // rejects.
  const int number = std::atoi(location.c_str() + colon + 1);
  std::ifstream source(location.substr(0, colon));
  std::vector<std::string> lines;
  std::string text;
  for (int k = 0; k < number && std::getline(source, text); ++k) lines.push_back(text);
  if (number <= 0 || lines.size() != static_cast<std::size_t>(number)) return {};
  return lines;
}

}  // namespace randtable::e2e

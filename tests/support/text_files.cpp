/*
 * Loads a file's raw bytes into a string.
 */
#include "tests/support/text_files.h"

#include <fstream>
#include <iterator>

namespace randtable::e2e {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // After a failed open both iterators compare equal, giving "".
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace randtable::e2e

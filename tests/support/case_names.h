// Readable names for the cases of parameterised tests, made by GoogleTest's name generators
// (INSTANTIATE_TEST_SUITE_P's fourth argument): letters and digits only, as GoogleTest wants
// them, and short enough to pass to ctest -R.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace randtable {

// 42 gives "42", -5 gives "Minus5".
std::string NumberName(std::int64_t value);

// Each word capitalised, everything but letters and digits dropped: "link of 0" gives "LinkOf0";
// a name such as "Plus42" stays as it is.
std::string PhraseName(std::string_view phrase);

// A channel mode by its constant's name, "ModeInput"; any other value as "Mode" and four hex
// digits, "ModeD7B4".
std::string ModeName(std::int32_t mode);

// The name generator of cases that carry a `name`, a phrase or a name.
struct ByName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return PhraseName(info.param.name);
  }
};

}  // namespace randtable

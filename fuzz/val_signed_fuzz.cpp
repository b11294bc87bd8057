// Fuzz target: the conversion of a number token against the reference reading of the answer
// syntax. Any token of up to 255 bytes must get the same acceptance, value and failing position.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/value_conversion.h"
#include "tests/support/reference_value.h"

namespace {

constexpr std::size_t TokenCapacity = 255;

[[noreturn]] void Mismatch(std::string_view token, std::int32_t value, std::int32_t code,
                           const randtable::reference::Conversion& expected) {
  std::fprintf(stderr, "SignedValue mismatch on a %zu-byte token \"", token.size());
  for (const char byte : token) {
    const auto unsignedByte = static_cast<unsigned char>(byte);
    if (unsignedByte >= 33 && unsignedByte < 127) {
      std::fputc(unsignedByte, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", unsignedByte);
    }
  }
  std::fprintf(stderr, "\": got value %d code %d, expected value %d code %d\n", value, code,
               expected.value, expected.code);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > TokenCapacity) size = TokenCapacity;
  // The fuzzer's own copy of the input is exactly `size` bytes long, so a read past the token's
  // end is caught by AddressSanitizer.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::int32_t code = -1;
  const std::int32_t value = randtable::SignedValue(
      randtable::TextView(bytes.data(), static_cast<std::uint8_t>(size)), code);
  const randtable::reference::Conversion expected = randtable::reference::Convert(bytes);
  if (value != expected.value || code != expected.code) Mismatch(bytes, value, code, expected);
  return 0;
}

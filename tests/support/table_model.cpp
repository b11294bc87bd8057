/*
 * Rebuilds the expected table from a seed and the answers, and finds a seed by rebuilding tables
 * until one matches. The answers are first cut to 16 bits, then each field takes one generator
 * word, scaled to the range and padded.
 */
#include "tests/support/table_model.h"

#include <random>

namespace randtable::e2e {

std::vector<std::size_t> BlockWrites(std::size_t bytes) {
  constexpr std::size_t Block = 256;
  std::vector<std::size_t> sizes(bytes / Block, Block);
  // 600 bytes give 256, 256, 88; 512 give two blocks and no empty write.
  if (bytes % Block != 0) sizes.push_back(bytes % Block);
  return sizes;
}

std::string AnswerLines(const Answers& a) {
  return std::to_string(a.total) + "\n" + std::to_string(a.line) + "\n" + std::to_string(a.lower) +
         "\n" + std::to_string(a.upper) + "\n";
}

std::int16_t Kept(std::int32_t answer) {
  // 40000 becomes -25536, and 70000 becomes 4464.
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(answer) & 0xFFFFU);
  return static_cast<std::int16_t>(low >= 32768 ? low - 65536 : low);
}

std::int32_t ModelDraw(std::uint32_t word, std::int32_t n) {
  // With lower 5 and upper 1, n is -3 and m is -2, so draws run from -2 to 0 and fields from 3 to
  // 5.
  const std::int64_t m = n < 0 ? std::int64_t{n} + 1 : n;
  const std::int64_t product = static_cast<std::int64_t>(word) * m;
  // floor(product / 2^32): `/` would round a negative product toward zero instead.
  return static_cast<std::int32_t>(product >= 0 ? product / 4294967296LL
                                                : -((-product + 4294967295LL) / 4294967296LL));
}

std::string ModelTable(std::uint32_t seed, const Answers& a) {
  const std::int32_t total = Kept(a.total);
  const std::int32_t line = Kept(a.line);
  const std::int32_t lower = Kept(a.lower);
  const std::int32_t upper = Kept(a.upper);
  std::mt19937 generator(seed);
  std::string table;
  for (std::int32_t position = 1; position <= total; ++position) {
    const auto word = static_cast<std::uint32_t>(generator());
    const std::string digits = std::to_string(ModelDraw(word, upper - lower + 1) + lower);
    table += std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits;
    // Leaving here also keeps the remainder below from dividing by zero.
    if (line == 0) break;
    if (position % line == 0) table += "\r\n";
  }
  return table;
}

std::string ModelTable(const Answers& a) { return ModelTable(0, a); }

std::optional<std::uint32_t> RecoverSeed(std::uint32_t from, std::uint32_t to, const Answers& a,
                                         const std::string& table, bool startOnly) {
  for (std::uint32_t seed = from;; ++seed) {
    const std::string model = ModelTable(seed, a);
    if (startOnly ? model.compare(0, table.size(), table) == 0 : model == table) return seed;
    // Testing after the attempt includes `to` itself, ends even at the largest value, and lets a
    // window with from above to wrap through 0.
    if (seed == to) return std::nullopt;
  }
}

}  // namespace randtable::e2e

#include "models/frame/cards.h"

#include "util/forms.h"

namespace tevo {

namespace {

constexpr std::size_t lanes = 4;

// The sums of the lanes over the whole groups of four words, in one vector of four (two of two
// in the baseline form); the rest is the caller's.
TEVO_FORMS void laneSums(const unsigned char* bytes, std::size_t whole, std::uint64_t* sum,
                         std::uint64_t* sums) {
  typedef std::uint64_t four __attribute__((vector_size(lanes * sizeof(std::uint64_t))));
  four s, t;
  std::memcpy(&s, sum, sizeof s);
  std::memcpy(&t, sums, sizeof t);
  // unrolled: the loop's own steps were as many as those of its sums
#pragma GCC unroll 4
  for (std::size_t k = 0; k < whole; k += lanes) {
    four w;
    std::memcpy(&w, bytes + k * sizeof(std::uint64_t), sizeof w);
    s += w;
    t += s;
  }
  std::memcpy(sum, &s, sizeof s);
  std::memcpy(sums, &t, sizeof t);
}

} // namespace

std::size_t cardWordsHash(const void* from, std::size_t words) {
  const unsigned char* bytes = static_cast<const unsigned char*>(from);
  std::uint64_t sum[lanes] = {1, 2, 3, 4}, sums[lanes] = {};
  const std::size_t whole = words - words % lanes;
  laneSums(bytes, whole, sum, sums);
  for (std::size_t lane = 0; lane < words % lanes; lane++) {
    std::uint64_t w;
    std::memcpy(&w, bytes + (whole + lane) * sizeof(std::uint64_t), sizeof w);
    sum[lane] += w;
    sums[lane] += sum[lane];
  }
  // each of the eight mixed on its own, then summed with a weight of its place: a short chain
  // of steps where a chain through all eight took one multiplication after another
  constexpr std::uint64_t weight[2 * lanes] = {
      0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull, 0xd6e8feb86659fd93ull,
      0xff51afd7ed558ccdull, 0xc4ceb9fe1a85ec53ull, 0x94d049bb133111ebull, 0x2545f4914f6cdd1dull};
  std::uint64_t mixed[2 * lanes];
  for (std::size_t lane = 0; lane < lanes; lane++) {
    const std::uint64_t x = sum[lane], y = sums[lane];
    mixed[2 * lane] = ((x ^ (x >> 29)) * 0xbf58476d1ce4e5b9ull) * weight[2 * lane];
    mixed[2 * lane + 1] = ((y ^ (y >> 29)) * 0xbf58476d1ce4e5b9ull) * weight[2 * lane + 1];
  }
  std::uint64_t r = ((mixed[0] ^ (mixed[0] >> 32)) + (mixed[1] ^ (mixed[1] >> 32))) +
                    ((mixed[2] ^ (mixed[2] >> 32)) + (mixed[3] ^ (mixed[3] >> 32))) +
                    (((mixed[4] ^ (mixed[4] >> 32)) + (mixed[5] ^ (mixed[5] >> 32))) +
                     ((mixed[6] ^ (mixed[6] >> 32)) + (mixed[7] ^ (mixed[7] >> 32))));
  r = (r ^ words ^ (r >> 31)) * 0xbf58476d1ce4e5b9ull;
  return (std::size_t)(r ^ (r >> 32));
}

} // namespace tevo

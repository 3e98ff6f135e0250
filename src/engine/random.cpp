#include "engine/random.h"

#include "engine/observer.h"

#include <random>

namespace eng {
namespace {
// std::mt19937's output is fixed by the standard, but the library's distributions are not, so
// the ranges are mapped here: the same seed gives the same race with every standard library.
// An observer (see observer.h) draws from a stream of its own, seeded with the game's, so what
// it draws never moves the game's.
constexpr uint32_t kObserverStream = 0x9e3779b9u;
std::mt19937& gameGen() {
  static std::mt19937 g(Random::kDefaultSeed);
  return g;
}
std::mt19937& observerGen() {
  static std::mt19937 g(Random::kDefaultSeed ^ kObserverStream);
  return g;
}
std::mt19937& gen() { return ObserverScope::active() ? observerGen() : gameGen(); }
}  // namespace

void Random::seed(uint32_t s) {
  gameGen().seed(s);
  observerGen().seed(s ^ kObserverStream);
}

uint32_t Random::next() { return static_cast<uint32_t>(gen()()); }

int Random::range(int a, int b) {
  if (b <= a) return a;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Lemire's multiply-shift with rejection: unbiased.
  uint64_t m = static_cast<uint64_t>(next()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      m = static_cast<uint64_t>(next()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(a + static_cast<int64_t>(m >> 32));
}

float Random::value() {
  // 24 random bits over [0, 2^24 - 1], so both 0 and 1 can come out.
  return static_cast<float>(next() >> 8) / 16777215.0f;
}

float Random::range(float a, float b) {
  if (b == a) return a;
  const float r = a + (b - a) * value();
  // Guard float rounding at the ends.
  if (a < b) return r < a ? a : (r > b ? b : r);
  return r > a ? a : (r < b ? b : r);
}

}  // namespace eng

// The one seedable random generator, so a race can be replayed exactly.
#pragma once

#include <cstdint>

namespace eng {

class Random {
 public:
  static constexpr uint32_t kDefaultSeed = 12345;  // the seed before any seed() call
  static void seed(uint32_t s);
  // Integer in [a, b); a when b <= a.
  static int range(int a, int b);
  // Float in [a, b] (both ends included); a when b == a.
  static float range(float a, float b);
  // Float in [0, 1].
  static float value();
  static uint32_t next();  // raw 32 bits
};

}  // namespace eng

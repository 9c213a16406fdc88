// The program's own random numbers, so that a given seed rolls the same
// faces on every system.
#pragma once

#include <cstdint>

void seed_random(std::uint16_t seed);

// The next value, 0 to 32767.
int next_random();

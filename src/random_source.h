// The program's own random numbers, so that a given seed rolls the same
// faces on every system.
#pragma once

#include <stdint.h>

void seed_random(uint16_t seed);

// The next value, 0 to 32767.
int next_random();

// A loop that rolls many dice takes the state, steps it in a local
// variable (which stays in a register) and puts it back when done.
uint32_t take_random_state();
void put_back_random_state(uint32_t state);

constexpr uint32_t random_multiplier = 22695477u;  // 0x015A4E35
constexpr uint32_t random_increment = 1u;

// The value a state gives: bits 16 to 30.
constexpr int random_value(uint32_t state) {
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

inline int step_random(uint32_t& state) {
    state = state * random_multiplier + random_increment;
    return random_value(state);
}

// The state `steps` steps on from `state` is multiplier * state + increment,
// both mod 2^32: a jump ahead. Several states a fixed number of steps apart
// from one start can then be worked out side by side, each in a multiply
// and an add of its own, rather than each waiting for the one before.
struct random_jump {
    uint32_t multiplier;
    uint32_t increment;
};

constexpr random_jump random_jump_of(int steps) {
    random_jump jump{1u, 0u};
    for (int step = 0; step < steps; ++step) {
        jump.multiplier = jump.multiplier * random_multiplier;
        jump.increment = jump.increment * random_multiplier + random_increment;
    }
    return jump;
}

constexpr uint32_t jump_random(uint32_t state, random_jump jump) {
    return jump.multiplier * state + jump.increment;
}

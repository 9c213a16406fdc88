/*
 * Holds the program's single generator state, which seeding, stepping and putting back each
 * overwrite in place.
 */
#include "random_source.h"

namespace {

uint32_t random_state = 0;

}  // namespace

void seed_random(uint16_t seed) {
    random_state = seed;
}

int next_random() {
    return step_random(random_state);
}

uint32_t take_random_state() {
    return random_state;
}

void put_back_random_state(uint32_t state) {
    random_state = state;
}

// The pause: how a run counts its screen lines, and when it waits for a
// key. The run owns the count; every roll hands its lines here.
#pragma once

#include <cstdint>

// Once a run, before its first roll: what kind of input answers the pauses
// cannot change while it runs.
void start_pauses();

// Adds the lines of one roll of `dice` dice to line_count and, when the
// count lands on a multiple of 20, prints the prompt and waits for a key.
void count_lines_and_pause(std::int16_t& line_count, int dice);

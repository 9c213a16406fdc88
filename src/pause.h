// The pause: how a run counts its screen lines, and when it waits for a
// key. The run owns the count; every roll hands its lines here.
#pragma once

#include <cstdint>

// Once a run, before its first roll: what kind of input answers the pauses
// cannot change while it runs.
void start_pauses();

// Prints the prompt and waits for a key, where a key can come.
void pause_for_key();

constexpr int faces_per_line = 10;

// Lines as the count has always had them: each faces line and the result
// line, but not the empty line before "Rolling: ". That is why up to ten
// dice pause every tenth roll, 30 screen lines apart; scripts that feed
// one key a pause rely on this rhythm, so it stays.
constexpr int counted_lines(int dice) {
    int face_lines = dice > faces_per_line ? (dice + faces_per_line - 1) / faces_per_line : 1;
    return face_lines + 1;
}

// Adds the lines of one roll of `dice` dice to line_count and, when the
// count lands on a multiple of 20, prints the prompt and waits for a key.
inline void count_lines_and_pause(std::int16_t& line_count, int dice) {
    // The count is 16 bits and wraps (32767 + 2 is -32767), and only an
    // exact multiple of 20 pauses: past the wrap the pauses fall on other
    // rolls. The program has always counted so; it is kept byte for byte.
    line_count = static_cast<std::int16_t>(line_count + counted_lines(dice));
    if (line_count % 20 == 0) {
        pause_for_key();
    }
}

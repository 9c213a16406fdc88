// The pause: how a run counts its screen lines, and when it waits for a
// key.
#pragma once

#include <stdint.h>

// Once a run, before its first roll: sets the line count to 0. What kind
// of input answers the pauses, which cannot change while it runs, is
// taken at the first pause.
void start_pauses();

constexpr int faces_per_line = 10;

// Lines as the count has always had them: each faces line and the result
// line, but not the empty line before "Rolling: ". That is why up to ten
// dice pause every tenth roll, 30 screen lines apart; scripts that feed
// one key a pause rely on this rhythm, so it stays.
constexpr int counted_lines(int dice) {
    int face_lines = dice > faces_per_line ? (dice + faces_per_line - 1) / faces_per_line : 1;
    return face_lines + 1;
}

// Adds the lines of one roll of `dice` dice to the run's line count and,
// when the count lands on a multiple of 20, prints the prompt and waits for
// a key. After any other roll, with the keyboard as input, a Ctrl-C waiting
// there ends the run, as at a pause.
void count_lines_and_pause(int dice);

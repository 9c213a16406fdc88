// The rolls of a run and their report: every face, each result line, and
// the pauses between them.
#pragma once

#include <stdint.h>

#include "roll_request.h"

// Whether a run may look its faces up in a table of every random value
// rather than work each one out. The table pays only when a run rolls more
// dice than the random source has values, and only a build with room for
// it has one (not DOS, whose program lives in one 64 KiB segment).
enum class face_lookup { never, where_it_pays };

// Rolls the request request.rolls times (none when that is negative), from
// the random source as seeded, and prints each roll: its faces, ten a line,
// and its result line with the expression as the user typed it. Counts the
// screen lines for the pauses; start_pauses has been called. Takes dice and
// sides from 0 to largest_number (sides at least 1 when there are dice), a
// modifier that is not 0 for '/' and '%', and an expression of at most
// longest_expression characters. Gives the last roll's result, 0 when no
// roll ran.
int32_t roll_all(const roll_request& request, const char* expression, face_lookup lookup);

// The sum changed by the operator and its modifier: '+', '-', '*' or 'X',
// '/' (rounding halves up) and '%'; no operator leaves it unchanged.
int32_t apply_operator(int32_t sum, char operator_char, int32_t modifier);

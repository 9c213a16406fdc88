#pragma once

#include <cstdint>

#include "roll_request.h"

// Rolls the request once and prints its faces and result line; counts the
// screen lines used in line_count and pauses for a key at every multiple
// of 20. The expression is printed as the user typed it.
std::int32_t roll_once(const roll_request& request, std::int16_t roll_number, const char* expression,
                       std::int16_t& line_count);

// The sum changed by the operator and its modifier: '+', '-', '*' or 'X',
// '/' (rounding halves up) and '%'; no operator leaves it unchanged.
std::int32_t apply_operator(std::int32_t sum, char operator_char, std::int32_t modifier);

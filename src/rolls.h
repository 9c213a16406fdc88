#pragma once

#include <cstddef>
#include <cstdint>

#include "roll_request.h"

// What stays the same from one roll of a run to the next, worked out once
// rather than at every roll: the result line's text up to its roll number,
// and the divider for the sides.
struct roll_layout {
    const char* expression;
    char result_prefix[32];            // "\n", the expression, " result "
    std::size_t result_prefix_length;  // 0: the expression is too long for it
    std::uint64_t side_multiplier;
    std::uint32_t sides;
    // The face for every value of the random source, where a run rolls
    // enough dice for the table to pay and the platform has room for it;
    // otherwise nullptr.
    const std::uint16_t* face_of_value;
};

void lay_out_rolls(roll_layout& layout, const roll_request& request, const char* expression);

// roll_once with the layout worked out before.
std::int32_t roll_laid_out(const roll_layout& layout, const roll_request& request, std::int16_t roll_number,
                           std::int16_t& line_count);

// Rolls the request once and prints its faces and result line; counts the
// screen lines used in line_count and pauses for a key at every multiple
// of 20. The expression is printed as the user typed it.
std::int32_t roll_once(const roll_request& request, std::int16_t roll_number, const char* expression,
                       std::int16_t& line_count);

// The sum changed by the operator and its modifier: '+', '-', '*' or 'X',
// '/' (rounding halves up) and '%'; no operator leaves it unchanged.
std::int32_t apply_operator(std::int32_t sum, char operator_char, std::int32_t modifier);

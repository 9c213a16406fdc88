// The parsed command line: what to roll, how to change the sum, how often;
// and the limits every part of the program relies on.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Every number of an expression (dice, sides, modifier) is 0 to this.
constexpr int largest_number = 1000;

// The longest expression the program accepts, in characters: leading zeros
// make room for more than the 14 of 1000D1000+1000.
constexpr size_t longest_expression = 18;

// The operator characters the parser accepts.
constexpr char no_operator = '\0';
constexpr char operator_characters[] = "X+-*/%";

struct roll_request {
    int16_t dice = 0;
    int16_t sides = 0;
    char operator_char = no_operator;  // `operator` itself is a C++ keyword
    int16_t modifier = 0;
    int16_t rolls = 1;
};

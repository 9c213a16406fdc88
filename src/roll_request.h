// The parsed command line: what to roll, how to change the sum, how often.
#pragma once

#include <cstdint>

// The operator characters, in the order the parser tests them.
constexpr char no_operator = '\0';
constexpr char operator_characters[] = "X+-*/%";

struct roll_request {
    std::int16_t dice = 0;
    std::int16_t sides = 0;
    char operator_char = no_operator;  // `operator` itself is a C++ keyword
    std::int16_t modifier = 0;
    std::int16_t rolls = 1;
};

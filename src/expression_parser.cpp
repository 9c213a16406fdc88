#include "expression_parser.h"

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads zero or more digits (none gives 0). Stops with false as soon as the
// value passes the limit, so no run of digits can overflow. One copy for
// the three numbers: the parse runs once, and DOS's program is kept small.
[[gnu::noinline]] bool read_number(const char*& text, int16_t& number) {
    int value = 0;
    for (; is_digit(*text); ++text) {
        value = value * 10 + (*text - '0');
        if (value > largest_number) {
            return false;
        }
    }
    number = static_cast<int16_t>(value);
    return true;
}

bool is_operator(char c) {
    for (const char* known = operator_characters; *known != '\0'; ++known) {
        if (c == *known) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool parse_expression(const char* expression, roll_request& request) {
    request.dice = 0;
    request.sides = 0;
    request.operator_char = no_operator;
    request.modifier = 0;

    const char* text = expression;
    if (!read_number(text, request.dice) || *text != 'D') {
        return false;
    }
    ++text;
    if (!read_number(text, request.sides)) {
        return false;
    }
    // A die needs a side to land on; with no dice nothing is rolled.
    if (request.dice > 0 && request.sides == 0) {
        return false;
    }
    if (*text == '\0') {
        return true;
    }
    if (!is_operator(*text)) {
        return false;
    }
    request.operator_char = *text++;
    if (!read_number(text, request.modifier) || *text != '\0') {
        return false;
    }
    bool divides = request.operator_char == '/' || request.operator_char == '%';
    return !(divides && request.modifier == 0);
}

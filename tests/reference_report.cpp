/*
 * Rolls dice with a linear congruential generator and formats each roll with snprintf onto one
 * growing string. The generator's state and the line count carry over from roll to roll, so faces
 * and pauses depend on the rolls before them.
 */
#include "reference_report.h"

#include <cstdio>

namespace {

template <typename... Values>
void append_format(std::string& text, const char* format, Values... values) {
    // The first snprintf only measures. The second is given one byte more than the string's size
    // for the closing NUL, which falls on the string's own terminator.
    std::string piece(static_cast<std::size_t>(std::snprintf(nullptr, 0, format, values...)), '\0');
    std::snprintf(piece.data(), piece.size() + 1, format, values...);
    text += piece;
}

}  // namespace

reference_outcome reference_rolls(const roll_request& request, std::uint16_t seed, const std::string& expression) {
    reference_outcome outcome;
    std::uint32_t state = seed;
    // Sixteen bits on purpose of the model: at two lines a roll, roll 16384 brings the count to
    // 32768, which wraps to -32768 and shifts the later pauses.
    std::int16_t line_count = 0;
    for (int roll_number = 1; roll_number <= request.rolls; ++roll_number) {
        line_count = static_cast<std::int16_t>(line_count + 2);
        std::int32_t result = 0;
        outcome.text += "\nRolling: ";
        for (int k = 0; k < request.dice; ++k) {
            if (k != 0 && k % 10 == 0) {
                outcome.text += "\n\r         ";
                line_count = static_cast<std::int16_t>(line_count + 1);
            }
            state = state * 22695477u + 1u;
            // Bits 16 to 30 give 0 to 32767. From seed 1 the first state is 22695478, whose value
            // 346 % 6 = 4 is printed as face 5.
            int value = static_cast<int>((state >> 16) & 0x7FFF) % request.sides;
            result += value;
            append_format(outcome.text, "%d ", value + 1);
        }
        // The values were summed from 0, so each die still owes one: 4 + 4 + 2, plus 3 dice, is
        // 13.
        result += request.dice;
        std::int32_t modifier = request.modifier;
        // For / and % the modifier must not be 0. Division rounds a half up: 13 / 2 = 6.5, plus
        // 0.5, gives 7.
        switch (request.operator_char) {
            case '+':
                result += modifier;
                break;
            case '-':
                result -= modifier;
                break;
            case '*':
            case 'X':
                result *= modifier;
                break;
            case '/':
                // NOLINTNEXTLINE(bugprone-incorrect-roundings)
                result = static_cast<std::int32_t>(static_cast<double>(result) / modifier + 0.5);
                break;
            case '%':
                result %= modifier;
                break;
            default:
                break;
        }
        append_format(outcome.text, "\n%s result %2d: %ld\n\r", expression.c_str(), roll_number,
                      static_cast<long>(result));
        if (line_count % 20 == 0) {
            outcome.text += "\nPress any key...";
            ++outcome.pauses;
        }
        outcome.last_result = result;
    }
    return outcome;
}

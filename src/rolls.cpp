#include "rolls.h"

#include <array>
#include <cstring>

#include "output.h"
#include "pause.h"
#include "random_source.h"

namespace {

// ---- face texts ----

constexpr int largest_face = 1000;

// "%d " for every face, worked out by the compiler. Eight bytes an entry so
// that a face is copied with one fixed-size move; only `length` of them
// count.
struct face_text {
    char bytes[7];
    unsigned char length;
};

constexpr std::array<face_text, largest_face + 1> make_face_texts() {
    std::array<face_text, largest_face + 1> texts{};
    for (int face = 1; face <= largest_face; ++face) {
        char digits[4] = {};
        int count = 0;
        for (int rest = face; rest != 0; rest /= 10) {
            digits[count++] = static_cast<char>('0' + rest % 10);
        }
        face_text& text = texts[static_cast<std::size_t>(face)];
        for (int i = 0; i < count; ++i) {
            text.bytes[i] = digits[count - 1 - i];
        }
        text.bytes[count] = ' ';
        text.length = static_cast<unsigned char>(count + 1);
    }
    return texts;
}

constexpr std::array<face_text, largest_face + 1> face_texts = make_face_texts();
static_assert(sizeof(face_text) == 8, "a face text is copied as eight bytes");

// ---- remainder without a division ----

// value % sides as a multiply and a shift. The multiplier is 2^32 / sides
// rounded up (exact for a power of two), found with a 32-bit division, which
// a 16-bit processor does in hardware. For value < 2^15 and sides up to
// 1000 the quotient (value * multiplier) >> 32 is exact: the multiplier's
// rounding error adds less than 2^-17 to value / sides, which can never
// carry a fraction of at most 1 - 1/1000 past the next whole number.
struct divider {
    std::uint64_t multiplier;
    std::uint32_t sides;
};

divider make_divider(int sides) {
    auto wide_sides = static_cast<std::uint32_t>(sides);
    return {std::uint64_t{0xFFFFFFFFu / wide_sides} + 1, wide_sides};
}

inline std::uint32_t remainder_of(std::uint32_t value, divider by) {
    auto quotient = static_cast<std::uint32_t>((value * by.multiplier) >> 32);
    return value - quotient * by.sides;
}

// ---- report ----

constexpr int faces_per_line = 10;
constexpr char rolling_text[] = "\nRolling: ";
// Line feed, then carriage return, then nine spaces to stand under the
// first face. "\n\r" (not "\r\n") after faces and result lines is this
// program's own output, kept byte for byte: scripts and stored rolls rely
// on it.
constexpr char next_face_line[] = "\n\r         ";
constexpr std::size_t face_line_room = (sizeof next_face_line - 1) + faces_per_line * sizeof(face_text);

// 32 bits hold every result and roll number; on a 16-bit processor a
// wider division would be a slow library call.
char* print_decimal(char* out, std::int32_t value, int width) {
    char digits[12];
    int count = 0;
    bool negative = value < 0;
    std::uint32_t magnitude = negative ? 0 - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (int pad = count + (negative ? 1 : 0); pad < width; ++pad) {
        *out++ = ' ';
    }
    if (negative) {
        *out++ = '-';
    }
    while (count != 0) {
        *out++ = digits[--count];
    }
    return out;
}

// Rolls and prints every die; gives the sum of the values (faces minus 1).
std::int32_t roll_faces(int dice, int sides) {
    std::int32_t sum = 0;
    if (dice == 0) {
        return sum;  // nothing to roll, and sides may well be 0
    }
    divider by = make_divider(sides);
    std::uint32_t state = take_random_state();
    for (int first = 0; first < dice; first += faces_per_line) {
        char* out = reserve_output<face_line_room>();
        if (first != 0) {
            std::memcpy(out, next_face_line, sizeof next_face_line - 1);
            out += sizeof next_face_line - 1;
        }
        int last = first + faces_per_line < dice ? first + faces_per_line : dice;
        for (int k = first; k < last; ++k) {
            std::uint32_t value = remainder_of(static_cast<std::uint32_t>(step_random(state)), by);
            sum += static_cast<std::int32_t>(value);
            const face_text& text = face_texts[value + 1];
            std::memcpy(out, &text, sizeof text);
            out += text.length;
        }
        commit_output(out);
    }
    put_back_random_state(state);
    return sum;
}

}  // namespace

std::int32_t apply_operator(std::int32_t sum, char operator_char, std::int32_t modifier) {
    switch (operator_char) {
        case '+':
            return sum + modifier;
        case '-':
            return sum - modifier;
        case '*':
        case 'X':
            return sum * modifier;
        case '/':
            // The quotient plus a half, truncated, so halves round up. The
            // sum is never negative, and in whole numbers that is
            // (2 sum + m) / 2m: exactly what double arithmetic gives, with
            // no need for a floating-point unit.
            return (2 * sum + modifier) / (2 * modifier);
        case '%':
            return sum % modifier;
        default:
            return sum;
    }
}

std::int32_t roll_once(const roll_request& request, std::int16_t roll_number, const char* expression,
                       std::int16_t& line_count) {
    print_text(rolling_text);
    std::int32_t result = roll_faces(request.dice, request.sides) + request.dice;
    result = apply_operator(result, request.operator_char, request.modifier);

    print_text("\n");
    print_text(expression);
    print_text(" result ");
    char* out = reserve_output<32>();
    out = print_decimal(out, roll_number, 2);
    *out++ = ':';
    *out++ = ' ';
    out = print_decimal(out, result, 0);
    *out++ = '\n';  // "\n\r", as after a faces line
    *out++ = '\r';
    commit_output(out);
    flush_if_interactive();
    count_lines_and_pause(line_count, request.dice);
    return result;
}

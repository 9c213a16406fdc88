#include "rolls.h"

#include <array>
#include <cstring>

#include "output.h"
#include "pause.h"
#include "platform.h"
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
// the DOS program's 386 does in one instruction where a 64-bit one would be
// a slow library call. For value < 2^15 and sides up to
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

constexpr char rolling_text[] = "\nRolling: ";
// Line feed, then carriage return, then nine spaces to stand under the
// first face. "\n\r" (not "\r\n") after faces and result lines is this
// program's own output, kept byte for byte: scripts and stored rolls rely
// on it.
constexpr char next_face_line[] = "\n\r         ";
constexpr char result_text[] = " result ";

// Expressions up to this length go into the same reservation as the rest of
// the result line; the command line never passes a longer one.
constexpr std::size_t longest_inline_expression = 18;
static_assert(1 + longest_inline_expression + sizeof result_text - 1 <= sizeof roll_layout::result_prefix,
              "the result line's prefix fits its layout");

constexpr std::size_t face_line_room = (sizeof next_face_line - 1) + faces_per_line * sizeof(face_text);
// The result line's prefix (copied whole), the roll number and ": ", the
// result (sign and ten digits) and "\n\r".
constexpr std::size_t result_line_room = sizeof roll_layout::result_prefix + 6 + 2 + 11 + 2;
// Up to ten dice: the whole roll in one reservation.
constexpr std::size_t roll_room = (sizeof rolling_text - 1) + face_line_room + result_line_room;

template <std::size_t size>
char* copy_text(char* out, const char (&text)[size]) {
    std::memcpy(out, text, size - 1);
    return out + size - 1;
}

// "00" to "99", so that a number is written two digits at a time.
constexpr std::array<char, 200> make_digit_pairs() {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}

constexpr std::array<char, 200> digit_pairs = make_digit_pairs();

char* print_pair(char* out, std::uint32_t below_100) {
    std::memcpy(out, &digit_pairs[std::size_t{2} * below_100], 2);
    return out + 2;
}

// One digit, or two when it is 10 or more.
char* print_high(char* out, std::uint32_t below_100) {
    if (below_100 < 10) {
        *out = static_cast<char>('0' + below_100);
        return out + 1;
    }
    return print_pair(out, below_100);
}

// "%ld" of a value; 32 bits hold every result and roll number, and on a
// 16-bit processor a wider division would be a slow library call. Rolls
// of few dice give small numbers, which take the short ways.
char* print_decimal(char* out, std::int32_t value) {
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    if (magnitude < 100) {
        return print_high(out, magnitude);
    }
    // Up to four digits, then up to eight, as a high part of one or two
    // digits and pairs below it.
    if (magnitude < 10000) {
        return print_pair(print_high(out, magnitude / 100), magnitude % 100);
    }
    if (magnitude < 100000000) {
        std::uint32_t low = magnitude % 10000;
        out = magnitude < 1000000 ? print_high(out, magnitude / 10000)
                                  : print_pair(print_high(out, magnitude / 1000000), magnitude / 10000 % 100);
        return print_pair(print_pair(out, low / 100), low % 100);
    }
    // Nine or ten digits: the high part is at most 21.
    out = print_high(out, magnitude / 100000000);
    std::uint32_t low = magnitude % 100000000;
    out = print_pair(print_pair(out, low / 1000000), low / 10000 % 100);
    return print_pair(print_pair(out, low / 100 % 100), low % 100);
}

// The jumps from a line's first state to each of its faces', and to the
// next line's.
constexpr std::array<random_jump, faces_per_line + 1> make_face_jumps() {
    std::array<random_jump, faces_per_line + 1> jumps{};
    for (int steps = 0; steps <= faces_per_line; ++steps) {
        jumps[static_cast<std::size_t>(steps)] = random_jump_of(steps);
    }
    return jumps;
}

constexpr std::array<random_jump, faces_per_line + 1> face_jumps = make_face_jumps();

// Rolls and writes `count` faces (at most a line's ten) from the line's
// first state, and adds them to `sum`; `face_of` turns a random value into
// a face. It gives the same faces as stepping next_random once a die, but
// each face's state comes straight from the line's first by a jump ahead,
// so that the faces of a line do not wait for each other: stepping one
// state after another would make every face wait for the multiply of the
// one before it.
template <typename FaceOf>
inline char* write_faces(char* out, std::uint32_t first, int count, FaceOf face_of, std::uint32_t& sum) {
    for (int k = 1; k <= count; ++k) {
        std::uint32_t face = face_of(
            static_cast<std::uint32_t>(random_value(jump_random(first, face_jumps[static_cast<std::size_t>(k)]))));
        sum += face;
        const face_text& text = face_texts[face];
        std::memcpy(out, &text, sizeof text);
        out += text.length;
    }
    return out;
}

// The faces after "Rolling: ", ten a line, for at least one die; gives
// where the writing stands, with room for the result line still reserved,
// and the sum of the faces. A full line is written with its count known
// when compiling, so that its jumps are constants in an unrolled loop. The
// sum stays in a local: through a reference, every face's bytes might
// overwrite it, and each face would wait to load it again.
template <typename FaceOf>
char* roll_faces(char* out, int dice, FaceOf face_of, std::int32_t& sum) {
    std::uint32_t state = take_random_state();
    std::uint32_t faces_sum = 0;
    for (int left = dice;; left -= faces_per_line) {
        int count = left < faces_per_line ? left : faces_per_line;
        out = count == faces_per_line ? write_faces(out, state, faces_per_line, face_of, faces_sum)
                                      : write_faces(out, state, count, face_of, faces_sum);
        state = jump_random(state, face_jumps[static_cast<std::size_t>(count)]);
        if (left <= faces_per_line) {
            break;
        }
        commit_output(out);
        out = copy_text(reserve_output<face_line_room + result_line_room>(), next_face_line);
    }
    put_back_random_state(state);
    sum = static_cast<std::int32_t>(faces_sum);
    return out;
}

// Worth its building (a pass over its 32768 entries) only when a run rolls
// more dice than that.
const std::uint16_t* lay_out_face_table(const roll_request& request) {
    constexpr std::size_t values = 32768;
    if (request.dice <= 0 || static_cast<long>(request.dice) * request.rolls < static_cast<long>(values)) {
        return nullptr;
    }
    auto* table = static_cast<std::uint16_t*>(spare_memory(values * sizeof(std::uint16_t)));
    if (table == nullptr) {
        return nullptr;
    }
    std::uint16_t face = 1;
    for (std::size_t value = 0; value < values; ++value) {
        table[value] = face;
        face = face == request.sides ? 1 : static_cast<std::uint16_t>(face + 1);
    }
    return table;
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

void lay_out_rolls(roll_layout& layout, const roll_request& request, const char* expression) {
    layout.expression = expression;
    // With no dice the sides are never divided by, and may be 0.
    divider by = make_divider(request.dice > 0 ? request.sides : 1);
    layout.side_multiplier = by.multiplier;
    layout.sides = by.sides;
    layout.face_of_value = lay_out_face_table(request);
    std::size_t length = std::strlen(expression);
    layout.result_prefix_length = 0;
    if (length <= longest_inline_expression) {
        char* out = layout.result_prefix;
        *out++ = '\n';
        std::memcpy(out, expression, length);
        out = copy_text(out + length, result_text);
        layout.result_prefix_length = static_cast<std::size_t>(out - layout.result_prefix);
    }
}

std::int32_t roll_laid_out(const roll_layout& layout, const roll_request& request, std::int16_t roll_number,
                           std::int16_t& line_count) {
    char* out = copy_text(reserve_output<roll_room>(), rolling_text);
    std::int32_t sum = 0;  // with no dice nothing is rolled, and the sides may well be 0
    if (request.dice > 0 && layout.face_of_value != nullptr) {
        const std::uint16_t* face_of_value = layout.face_of_value;
        out = roll_faces(
            out, request.dice, [face_of_value](std::uint32_t value) { return face_of_value[value]; }, sum);
    } else if (request.dice > 0) {
        divider by{layout.side_multiplier, layout.sides};
        out = roll_faces(
            out, request.dice, [by](std::uint32_t value) { return remainder_of(value, by) + 1; }, sum);
    }
    std::int32_t result = apply_operator(sum, request.operator_char, request.modifier);

    if (layout.result_prefix_length != 0) {
        // The whole prefix's room at once: a fixed-size copy is a few moves;
        // what lies past its length is written over next.
        std::memcpy(out, layout.result_prefix, sizeof layout.result_prefix);
        out += layout.result_prefix_length;
    } else {
        commit_output(out);
        print_text("\n");
        print_text(layout.expression);
        print_text(result_text);
        out = reserve_output<result_line_room>();
    }
    if (roll_number < 10 && roll_number >= 0) {
        *out++ = ' ';  // "%2d"
    }
    out = print_decimal(out, roll_number);
    *out++ = ':';
    *out++ = ' ';
    out = print_decimal(out, result);
    *out++ = '\n';  // "\n\r", as after a faces line
    *out++ = '\r';
    commit_output(out);
    flush_if_interactive();
    count_lines_and_pause(line_count, request.dice);
    return result;
}

std::int32_t roll_once(const roll_request& request, std::int16_t roll_number, const char* expression,
                       std::int16_t& line_count) {
    roll_layout layout;
    lay_out_rolls(layout, request, expression);
    return roll_laid_out(layout, request, roll_number, line_count);
}

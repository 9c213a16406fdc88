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

// A roll asks for the same sides again and again: the divider is worked
// out again only when they change.
divider divider_for(int sides) {
    static divider last = make_divider(1);
    if (last.sides != static_cast<std::uint32_t>(sides)) {
        last = make_divider(sides);
    }
    return last;
}

// ---- report ----

constexpr int faces_per_line = 10;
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

constexpr std::size_t face_line_room = (sizeof next_face_line - 1) + faces_per_line * sizeof(face_text);
// "\n", the expression, " result ", the roll number and ": ", the result
// (sign and ten digits) and "\n\r".
constexpr std::size_t result_line_room = 1 + longest_inline_expression + (sizeof result_text - 1) + 6 + 2 + 11 + 2;
// Up to ten dice: the whole roll in one reservation.
constexpr std::size_t roll_room = (sizeof rolling_text - 1) + face_line_room + result_line_room;

template <std::size_t size>
char* copy_text(char* out, const char (&text)[size]) {
    std::memcpy(out, text, size - 1);
    return out + size - 1;
}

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

// Rolls and writes `count` faces (at most a line's ten) from `state`, and
// adds their values (faces minus 1) to `sum`. It gives the same faces as
// stepping next_random once a die, but each face's state comes straight
// from the line's first by a jump ahead, so that the faces of a line do
// not wait for each other: stepping one state after another would make
// every face wait for the multiply of the one before it.
char* write_faces(char* out, std::uint32_t& state, int count, divider by, std::int32_t& sum) {
    const std::uint32_t first = state;
    for (int k = 1; k <= count; ++k) {
        std::uint32_t face_state = jump_random(first, face_jumps[static_cast<std::size_t>(k)]);
        std::uint32_t value = remainder_of(static_cast<std::uint32_t>(random_value(face_state)), by);
        sum += static_cast<std::int32_t>(value);
        const face_text& text = face_texts[value + 1];
        std::memcpy(out, &text, sizeof text);
        out += text.length;
    }
    state = jump_random(first, face_jumps[static_cast<std::size_t>(count)]);
    return out;
}

// The faces after "Rolling: ", ten a line; gives where the writing stands,
// with room for the result line still reserved.
char* roll_faces(char* out, const roll_request& request, std::int32_t& sum) {
    if (request.dice == 0) {
        return out;  // nothing to roll, and sides may well be 0
    }
    divider by = divider_for(request.sides);
    std::uint32_t state = take_random_state();
    int dice = request.dice;
    out = write_faces(out, state, dice < faces_per_line ? dice : faces_per_line, by, sum);
    for (int done = faces_per_line; done < dice; done += faces_per_line) {
        commit_output(out);
        out = reserve_output<face_line_room + result_line_room>();
        out = copy_text(out, next_face_line);
        out = write_faces(out, state, dice - done < faces_per_line ? dice - done : faces_per_line, by, sum);
    }
    put_back_random_state(state);
    return out;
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
    char* out = copy_text(reserve_output<roll_room>(), rolling_text);
    std::int32_t sum = 0;
    out = roll_faces(out, request, sum);
    std::int32_t result = apply_operator(sum + request.dice, request.operator_char, request.modifier);

    std::size_t length = std::strlen(expression);
    if (length <= longest_inline_expression) {
        *out++ = '\n';
        std::memcpy(out, expression, length);
        out += length;
    } else {
        commit_output(out);
        print_text("\n");
        print_text(expression);
        out = reserve_output<result_line_room>();
    }
    out = copy_text(out, result_text);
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

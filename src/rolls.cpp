#include "rolls.h"

#include "build_settings.h"
#include "core_types.h"
#include "decimal_text.h"
#include "line_ends.h"
#include "output.h"
#include "pause.h"
#include "random_source.h"

namespace {

// ---- face texts ----

constexpr int largest_face = largest_number;
// Each face's text is at most four digits and its space; faces are summed
// and tabled as 16-bit values.
constexpr size_t most_face_digits = 4;
static_assert(largest_face <= 9999, "a face fits its text and its table entry");
// A line's faces are summed in an unsigned, 16 bits at least, and the
// line's sum added to the roll's once: on a 16-bit processor a 32-bit add
// is several instructions.
static_assert(faces_per_line * largest_face <= 0xFFFF, "a line's faces sum in 16 bits");
// The largest product, the largest sum (every face the largest) times the
// largest modifier, fits a result's 32 bits.
static_assert(int64_t{largest_number} * largest_number * largest_number <= INT32_MAX, "every result fits 32 bits");

// "%d " of a face. Eight bytes an entry, so that an entry is found by a
// shift and copied whole by the wide moves; only `length` of them count.
// The length is a word, which a 16-bit processor loads in one move.
struct alignas(2) face_text {
    char bytes[6];
    uint16_t length;
};
static_assert(sizeof(face_text) == 8, "a face text is found by a shift");
static_assert(most_face_digits + 1 <= sizeof face_text::bytes, "a face's digits and space fit its entry");

// The texts of the faces a run can roll, laid out before its first roll:
// kept in the program's file, the texts of every face would be most of it,
// and a DOS program is read from a floppy disk. They are laid out ten at
// a time, 0 to 9, 10 to 19 and on, so that the last ten may run past the
// largest face.
constexpr size_t face_text_entries = static_cast<size_t>(largest_face / 10 + 1) * 10;
fixed_array<face_text, face_text_entries> face_texts;

// A text's bytes two at a time, as one value in the processor's own byte
// order: an entry is laid out by word moves, and a digit is stepped by an
// add to its word.
uint16_t word_of(const face_text& text, size_t word) {
    uint16_t value;
    copy_bytes(&value, __builtin_assume_aligned(text.bytes + 2 * word, 2), sizeof value);
    return value;
}

void put_word(face_text& text, size_t word, uint16_t value) {
    copy_bytes(__builtin_assume_aligned(text.bytes + 2 * word, 2), &value, sizeof value);
}

// What steps the digit at `place` of a text by one, added to the word it
// is in: the word's low byte or its high, by the processor's byte order.
constexpr uint16_t digit_unit(size_t place) {
    constexpr bool first_byte_is_low = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    return (place % 2 == 0) == first_byte_is_low ? 1 : 0x100;
}

// Each ten's texts from the ten's first: the last digit stepped by an add
// to its word (a digit never carries into the byte beside it), the rest
// copied. Then the next ten's first, with a carry into the digits before
// the last. Out of line, so that the few values of its loop keep to
// registers.
[[gnu::noinline]] void lay_out_face_texts(int sides) {
    static_assert(most_face_digits <= 4 && sizeof face_text::bytes == 6,
                  "a text is three words, its last digit in the first two");
    face_text first{};  // of the ten: "0 ", then "10 ", "20 " and on
    first.bytes[0] = '0';
    first.bytes[1] = ' ';
    first.length = 2;
    size_t last_digit = 0;
    // The word with the last digit is stepped, by an add of 0 to the
    // other; they change with the count of digits.
    uint16_t first_unit = digit_unit(0);
    uint16_t second_unit = 0;
    face_text* text = &face_texts[0];
    const face_text* const last = &face_texts[static_cast<size_t>(sides)];
    for (;;) {
        // The last word only matters where whole entries are copied.
        uint16_t first_word = word_of(first, 0);
        uint16_t second_word = word_of(first, 1);
        const uint16_t length = first.length;
        const auto lay_out_next = [&] {
            put_word(*text, 0, first_word);
            put_word(*text, 1, second_word);
            if constexpr (build_has_wide_moves) {
                put_word(*text, 2, word_of(first, 2));
            }
            text->length = length;
            ++text;
            first_word = static_cast<uint16_t>(first_word + first_unit);
            second_word = static_cast<uint16_t>(second_word + second_unit);
        };
        // Two at a time, only as far as the run's sides in a first ten that
        // holds them all: most runs roll a die of a few sides.
        for (int pairs = sides < 10 ? sides / 2 + 1 : 5; pairs != 0; --pairs) {
            lay_out_next();
            lay_out_next();
        }
        if (text > last) {
            return;
        }
        // The last digit is 0 again; a carry into the digits before it,
        // or, where every one of them was 9, a 1 and one digit more.
        size_t at = last_digit;
        while (at > 0 && first.bytes[at - 1] == '9') {
            first.bytes[--at] = '0';
        }
        if (at == 0) {
            first.bytes[0] = '1';
            first.bytes[++last_digit] = '0';
            first.bytes[last_digit + 1] = ' ';
            ++first.length;
            first_unit = last_digit < 2 ? digit_unit(last_digit) : 0;
            second_unit = last_digit < 2 ? 0 : digit_unit(last_digit);
        } else {
            ++first.bytes[at - 1];
        }
    }
}

// ---- remainder without a division ----

// value % sides as a multiply and a shift, where a 64-bit product is cheap
// (and a 16-bit division where it is not). The multiplier is 2^32 / sides
// rounded up (exact for a power of two), found once a run with a 32-bit
// division. For value < 2^15 and sides below 2^17 the quotient
// (value * multiplier) >> 32 is exact: the multiplier's rounding error adds
// less than 2^15 / 2^32 = 2^-17 to value / sides, which can never carry a
// fraction of at most 1 - 1/sides past the next whole number.
static_assert(largest_number < (1L << 17), "the remainder's multiply and shift is exact for every side count");
static_assert(largest_number <= 0xFFFF, "a side count fits the 16-bit division");
struct divider {
    uint64_t multiplier;
    uint32_t sides;
};

divider make_divider(int sides) {
    auto wide_sides = static_cast<uint32_t>(sides);
    if constexpr (!build_has_wide_multiply) {
        return {0, wide_sides};  // no multiplier: the division is used
    }
    return {uint64_t{0xFFFFFFFFu / wide_sides} + 1, wide_sides};
}

inline uint32_t remainder_of(uint32_t value, divider by) {
    if constexpr (!build_has_wide_multiply) {
        // Both fit 16 bits: one division instruction.
        return static_cast<uint16_t>(value) % static_cast<uint16_t>(by.sides);
    }
    auto quotient = static_cast<uint32_t>((value * by.multiplier) >> 32);
    return value - quotient * by.sides;
}

// ---- report ----

// Each text of a roll begins with a line end (put_line_end), the system's
// "\n" or "\r\n".
constexpr char rolling_text[] = "Rolling: ";
// After the line end, a carriage return, then nine spaces to stand under
// the first face. "\n\r" (not "\r\n") after faces and result lines is this
// program's own output, kept byte for byte: scripts and stored rolls rely
// on it.
constexpr char next_face_line[] = "\r         ";
constexpr char result_text[] = " result ";

// What a run works out once rather than at every roll: the result line's
// text up to its result, the divider for the sides, and the face table
// where the run uses one.
struct roll_layout {
    // A line end, the expression, " result ", then the roll number as "%2d: ",
    // which is counted on in its own digits from roll to roll: no
    // expression is longer than longest_expression, so the line always goes
    // into the same reservation as the rest of its roll.
    char result_line[40];
    size_t number_start;  // where the roll number's text begins
    size_t result_line_length;
    divider by;
    const uint16_t* face_of_value;  // nullptr: no table
};
// The roll number's "%2d: " is at most five digits (rolls are counted in 16
// bits) and three more bytes.
constexpr size_t roll_number_room = 5 + 3;
static_assert(line_end_length + longest_expression + sizeof result_text - 1 + roll_number_room <=
                  sizeof roll_layout::result_line,
              "the result line's text fits its layout");

constexpr size_t face_line_room = line_end_length + (sizeof next_face_line - 1) + faces_per_line * sizeof(face_text);
// The result line's text up to its result, the result (sign and ten
// digits), the line end and "\r".
constexpr size_t result_line_room = sizeof roll_layout::result_line + 11 + line_end_length + 1;
// Up to ten dice: the whole roll in one reservation.
constexpr size_t roll_room = line_end_length + (sizeof rolling_text - 1) + face_line_room + result_line_room;

template <size_t size>
char* copy_text(char* out, const char (&text)[size]) {
    copy_bytes(out, text, size - 1);
    return out + size - 1;
}

// The jumps from a line's first state to each of its faces', and to the
// next line's.
constexpr fixed_array<random_jump, faces_per_line + 1> make_face_jumps() {
    fixed_array<random_jump, faces_per_line + 1> jumps{};
    for (int steps = 0; steps <= faces_per_line; ++steps) {
        jumps[static_cast<size_t>(steps)] = random_jump_of(steps);
    }
    return jumps;
}

constexpr fixed_array<random_jump, faces_per_line + 1> face_jumps = make_face_jumps();

// One face from its own state: `face_of` turns the state's random value
// into a face, which is added to `sum` and written.
template <typename FaceOf>
inline char* write_face(char* out, uint32_t state, FaceOf face_of, unsigned& sum) {
    auto face = static_cast<unsigned>(face_of(static_cast<uint32_t>(random_value(state))));
    sum += face;
    // A fixed-size copy; what lies past the text's length is written over
    // next. With wide moves, the whole entry. Otherwise the text's first
    // four bytes, where every text but that of a four-digit face ends, and
    // a space after them, where that one ends.
    const face_text& text = face_texts[face];
    if constexpr (build_has_wide_moves) {
        copy_bytes(out, &text, sizeof text);
    } else {
        copy_bytes(out, &text, most_face_digits);
        out[most_face_digits] = ' ';
    }
    return out + text.length;
}

// The `count` faces of a line, from the line's first state, which is moved
// on past them. They give the same faces as stepping next_random once a
// die. Where a wide multiply is cheap, each face's state comes straight
// from the line's first by a jump ahead, so that the faces of a line do not
// wait for each other: stepping one state after another would make every
// face wait for the multiply of the one before it. Where a multiply is a
// library call, nothing runs side by side and a step saves loading each
// jump. A full line's count is a constant, so that its jumps are constants
// in a loop the compiler can unroll.
template <typename FaceOf>
inline char* write_line(char* out, uint32_t& state, int count, FaceOf face_of, uint32_t& sum) {
    unsigned line_sum = 0;
    if constexpr (build_has_wide_multiply) {
        for (int k = 1; k <= count; ++k) {
            out = write_face(out, jump_random(state, face_jumps[static_cast<size_t>(k)]), face_of, line_sum);
        }
        state = jump_random(state, face_jumps[static_cast<size_t>(count)]);
    } else {
        for (int k = 1; k <= count; ++k) {
            step_random(state);
            out = write_face(out, state, face_of, line_sum);
        }
    }
    sum += line_sum;
    return out;
}

// The faces after "Rolling: ", ten a line, for at least one die; gives
// where the writing stands, with room for the result line still reserved,
// and the sum of the faces. The sum stays in a local: through a reference,
// every face's bytes might overwrite it, and each face would wait to load
// it again.
template <typename FaceOf>
char* roll_faces(char* out, int dice, FaceOf face_of, int32_t& sum) {
    uint32_t state = take_random_state();
    uint32_t faces_sum = 0;
    for (int left = dice;; left -= faces_per_line) {
        // With the jumps, a full line's constant count lets its loop unroll;
        // without, one loop serves every line.
        if (build_has_wide_multiply && left >= faces_per_line) {
            out = write_line(out, state, faces_per_line, face_of, faces_sum);
        } else {
            out = write_line(out, state, left < faces_per_line ? left : faces_per_line, face_of, faces_sum);
        }
        if (left <= faces_per_line) {
            break;
        }
        commit_output(out);
        // Room for the result line too, which may follow this faces line.
        out = copy_text(put_line_end(reserve_output<face_line_room + result_line_room>()), next_face_line);
    }
    put_back_random_state(state);
    sum = static_cast<int32_t>(faces_sum);
    return out;
}

// The face for every value of the random source: built (a pass over its
// 32768 entries) only for a run that rolls more dice than that.
constexpr size_t random_values = 32768;
uint16_t face_table[build_has_face_table ? random_values : 1];

const uint16_t* lay_out_face_table(const roll_request& request, face_lookup lookup) {
    if (!build_has_face_table || lookup == face_lookup::never || request.dice <= 0 ||
        static_cast<long>(request.dice) * request.rolls < static_cast<long>(random_values)) {
        return nullptr;
    }
    uint16_t face = 1;
    for (uint16_t& entry : face_table) {
        entry = face;
        face = face == request.sides ? 1 : static_cast<uint16_t>(face + 1);
    }
    return face_table;
}

// Writes the roll number's "%2d: " in the result line.
void write_roll_number(roll_layout& layout, uint16_t roll_number) {
    char* out = layout.result_line + layout.number_start;
    if (roll_number < 10) {
        *out++ = ' ';
    }
    out = print_small(out, roll_number);
    *out++ = ':';
    *out++ = ' ';
    layout.result_line_length = static_cast<size_t>(out - layout.result_line);
}

// The next roll's number: most often only its last digit steps, and a
// number that ends in 9 is written afresh.
void step_roll_number(roll_layout& layout, uint16_t next_number) {
    char& last_digit = layout.result_line[layout.result_line_length - 3];
    if (last_digit != '9') {
        ++last_digit;
        return;
    }
    write_roll_number(layout, next_number);
}

void lay_out_rolls(roll_layout& layout, const roll_request& request, const char* expression, face_lookup lookup) {
    // With no dice the sides are never divided by, and may be 0.
    layout.by = make_divider(request.dice > 0 ? request.sides : 1);
    layout.face_of_value = lay_out_face_table(request, lookup);
    if (request.dice > 0) {
        lay_out_face_texts(request.sides);
    }
    size_t length = 0;
    while (length < longest_expression && expression[length] != '\0') {
        ++length;
    }
    char* out = put_line_end(layout.result_line);
    copy_bytes(out, expression, length);
    out = copy_text(out + length, result_text);
    layout.number_start = static_cast<size_t>(out - layout.result_line);
    write_roll_number(layout, 1);
}

// One roll: its faces and its result line, then its lines counted for the
// pause.
int32_t roll_once(const roll_layout& layout, const roll_request& request) {
    char* out = copy_text(put_line_end(reserve_output<roll_room>()), rolling_text);
    int32_t sum = 0;  // with no dice nothing is rolled, and the sides may well be 0
    if (build_has_face_table && request.dice > 0 && layout.face_of_value != nullptr) {
        const uint16_t* face_of_value = layout.face_of_value;
        out = roll_faces(
            out, request.dice, [face_of_value](uint32_t value) { return face_of_value[value]; }, sum);
    } else if (request.dice > 0) {
        divider by = layout.by;
        out = roll_faces(
            out, request.dice, [by](uint32_t value) { return remainder_of(value, by) + 1; }, sum);
    }
    // Most requests have no operator: no call for them.
    int32_t result =
        request.operator_char == no_operator ? sum : apply_operator(sum, request.operator_char, request.modifier);

    if constexpr (build_has_wide_moves) {
        copy_bytes(out, layout.result_line, sizeof layout.result_line);
    } else {
        copy_bytes(out, layout.result_line, layout.result_line_length);
    }
    out += layout.result_line_length;
    out = print_decimal(out, result);
    out = put_line_end(out);  // and "\r", as after a faces line
    *out++ = '\r';
    commit_output(out);
    count_lines_and_pause(request.dice);
    return result;
}

}  // namespace

int32_t apply_operator(int32_t sum, char operator_char, int32_t modifier) {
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

int32_t roll_all(const roll_request& request, const char* expression, face_lookup lookup) {
    roll_layout layout;
    lay_out_rolls(layout, request, expression, lookup);
    // Unsigned 16 bits: the step past 32767 stays in range on a 16-bit int,
    // where a 32-bit count would take several instructions a step.
    const auto rolls = static_cast<uint16_t>(request.rolls > 0 ? request.rolls : 0);
    int32_t result = 0;
    for (uint16_t roll_number = 1; roll_number <= rolls; ++roll_number) {
        // Each roll goes to a terminal as the next begins (a pause's prompt
        // takes it there sooner), and the last as the run ends: a run of
        // one roll never asks whether output is a terminal.
        if (roll_number > 1) {
            flush_if_interactive();
            step_roll_number(layout, roll_number);
        }
        result = roll_once(layout, request);
    }
    return result;
}

#include "decimal_text.h"

#include "core_types.h"

namespace {

// "00" to "99", so that a number is written two digits at a time.
constexpr fixed_array<char, 200> make_digit_pairs() {
    fixed_array<char, 200> pairs{};
    for (size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}

constexpr fixed_array<char, 200> digit_pairs = make_digit_pairs();

// The digits work in unsigned: 16 bits on DOS, where 32-bit arithmetic
// takes several instructions a step.
char* print_pair(char* out, unsigned below_100) {
    copy_bytes(out, &digit_pairs[2 * size_t{below_100}], 2);
    return out + 2;
}

// One digit, or two when it is 10 or more.
char* print_high(char* out, unsigned below_100) {
    if (below_100 < 10) {
        *out = static_cast<char>('0' + below_100);
        return out + 1;
    }
    return print_pair(out, below_100);
}

// "%u" of a value from 100 to 65535: its hundreds, then its last two
// digits. Out of line, so that the short way of print_small saves no
// register for it.
[[gnu::noinline]] char* print_hundreds(char* out, uint16_t value) {
    auto hundreds = static_cast<uint16_t>(value / 100);
    return print_pair(print_small(out, hundreds), value - hundreds * 100u);
}

// "%lu" of a magnitude above 16 bits.
char* print_wide(char* out, uint32_t magnitude) {
    uint32_t ten_thousands = magnitude / 10000;
    auto below_10000 = static_cast<unsigned>(magnitude - ten_thousands * 10000);
    out = ten_thousands <= 0xFFFF ? print_small(out, static_cast<uint16_t>(ten_thousands))
                                  : print_wide(out, ten_thousands);
    return print_pair(print_pair(out, below_10000 / 100), below_10000 % 100);
}

}  // namespace

// Every roll number, and most results. Below 100, the most common, it is
// the short way.
char* print_small(char* out, uint16_t value) {
    if (value < 100) {
        return print_high(out, value);
    }
    return print_hundreds(out, value);
}

// "%ld" of a value. Its magnitude above 16 bits is its ten-thousands and
// their remainder's four digits: one 32-bit division a step, and at most
// two steps for the largest, 2147483648, where dividing down to each pair
// of digits would take a slow library call a pair on a 16-bit processor.
// Rolls of few dice give small numbers, which take the short way.
char* print_decimal(char* out, int32_t value) {
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    if (magnitude <= 0xFFFF) {
        return print_small(out, static_cast<uint16_t>(magnitude));
    }
    return print_wide(out, magnitude);
}

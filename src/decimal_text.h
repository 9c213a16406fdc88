// Numbers as decimal text, written straight into the output where they go.
// A wide build divides by a constant in a multiply and a shift, and writes
// every number where it is called, in pairs of digits. A 16-bit one divides
// by a library call: its numbers take the fewest divisions, out of line
// (decimal_text.cpp), so that the program stays small.
#pragma once

#include <stdint.h>

#include "build_settings.h"
#include "core_types.h"

namespace decimal_detail {

// "00" to "99", so that a number is written two digits at a time.
constexpr fixed_array<char, 200> make_digit_pairs() {
    fixed_array<char, 200> pairs{};
    for (size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}

inline constexpr fixed_array<char, 200> digit_pairs = make_digit_pairs();

// The digits work in unsigned: 16 bits on DOS, where 32-bit arithmetic
// takes several instructions a step.
inline char* print_pair(char* out, unsigned below_100) {
    copy_bytes(out, &digit_pairs[2 * size_t{below_100}], 2);
    return out + 2;
}

// One digit, or two when it is 10 or more.
inline char* print_high(char* out, unsigned below_100) {
    if (below_100 < 10) {
        *out = static_cast<char>('0' + below_100);
        return out + 1;
    }
    return print_pair(out, below_100);
}

// The 16-bit build's, out of line (decimal_text.cpp): "%u" of a 16-bit
// value and "%ld" of a value.
char* print_small_out_of_line(char* out, uint16_t value);
char* print_decimal_out_of_line(char* out, int32_t value);

// The same, the wide build's: each in pairs below a high part.
inline char* print_hundreds_in_pairs(char* out, unsigned magnitude) {
    if (magnitude < 10000) {
        return print_pair(print_high(out, magnitude / 100), magnitude % 100);
    }
    unsigned low = magnitude % 10000;
    return print_pair(print_pair(print_high(out, magnitude / 10000), low / 100), low % 100);
}

inline char* print_wide_in_pairs(char* out, uint32_t magnitude) {
    // Up to eight digits, as a high part of one or two digits and pairs
    // below it.
    if (magnitude < 100000000) {
        auto low = static_cast<unsigned>(magnitude % 10000);
        out = magnitude < 1000000 ? print_high(out, static_cast<unsigned>(magnitude / 10000))
                                  : print_pair(print_high(out, static_cast<unsigned>(magnitude / 1000000)),
                                               static_cast<unsigned>(magnitude / 10000 % 100));
        return print_pair(print_pair(out, low / 100), low % 100);
    }
    // Nine or ten digits: the high part is at most 21.
    out = print_high(out, static_cast<unsigned>(magnitude / 100000000));
    uint32_t low = magnitude % 100000000;
    out = print_pair(print_pair(out, static_cast<unsigned>(low / 1000000)), static_cast<unsigned>(low / 10000 % 100));
    return print_pair(print_pair(out, static_cast<unsigned>(low / 100 % 100)), static_cast<unsigned>(low % 100));
}

}  // namespace decimal_detail

// "%u" of a 16-bit value at out; gives the end. Every roll number, and
// most results: below 100, the most common, it is the short way.
inline char* print_small(char* out, uint16_t value) {
    if constexpr (build_is_16_bit) {
        return decimal_detail::print_small_out_of_line(out, value);
    }
    if (value < 100) {
        return decimal_detail::print_high(out, value);
    }
    return decimal_detail::print_hundreds_in_pairs(out, value);
}

// "%ld" of a value at out; gives the end. Rolls of few dice give small
// numbers, which take the short ways.
inline char* print_decimal(char* out, int32_t value) {
    if constexpr (build_is_16_bit) {
        return decimal_detail::print_decimal_out_of_line(out, value);
    }
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    if (magnitude <= 0xFFFF) {
        return print_small(out, static_cast<uint16_t>(magnitude));
    }
    return decimal_detail::print_wide_in_pairs(out, magnitude);
}

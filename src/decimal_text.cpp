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

// "%u" of a value from 100 to 65535.
char* print_hundreds(char* out, unsigned magnitude) {
    if (magnitude < 10000) {
        return print_pair(print_high(out, magnitude / 100), magnitude % 100);
    }
    unsigned low = magnitude % 10000;
    return print_pair(print_pair(print_high(out, magnitude / 10000), low / 100), low % 100);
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

// "%ld" of a value; 32 bits hold every result, and on a 16-bit processor
// a wider division would be a slow library call. Rolls of few dice give
// small numbers, which take the short ways.
char* print_decimal(char* out, int32_t value) {
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    if (magnitude <= 0xFFFF) {
        return print_small(out, static_cast<uint16_t>(magnitude));
    }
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

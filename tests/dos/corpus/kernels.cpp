// Kernels of the shapes C++ code takes, each on inputs the compiler cannot
// see (read through volatile variables): structs by value in and out, a
// switch that becomes a table, a table of functions, recursion, local
// arrays, a block of the stack sized at run time, byte arithmetic, plain
// int arithmetic, overlapping copies, overflow checks, wide products,
// quotients and shifts, globals with initializers the compiler cannot
// work out, and text with escapes in it.
#include "corpus.h"

namespace {

// Order counts as much as value here: started reads element 6, and corpus_main pairs each element
// with the one three places on. The values lie at the edges of 8, 16 and 32 bits, so that carries
// and sign bits come into play.
volatile uint32_t inputs[] = {0u, 1u, 7u, 255u, 0x8000u, 0xFFFFu, 0x12345678u, 0x80000000u, 0xFFFFFFFFu, 1000003u};
constexpr int input_count = sizeof inputs / sizeof inputs[0];

// The members take five bytes, and two-byte alignment pads them to six, so the struct does not
// fill a whole number of 32-bit words when passed or returned.
struct pair_of_words {
    uint16_t low;
    uint16_t high;
    uint8_t tag;
};

[[gnu::noinline]] pair_of_words split(uint32_t value, uint8_t tag) {
    return {static_cast<uint16_t>(value), static_cast<uint16_t>(value >> 16), tag};
}

// Undoes split, then flips the low byte by the tag so that a lost tag shows: 0x12345678 split with
// tag 0x43 joins to 0x1234563B.
[[gnu::noinline]] uint32_t join(pair_of_words words) {
    return (uint32_t{words.high} << 16 | words.low) ^ words.tag;
}

// The remainder is 0 to 8, and 8 falls to the default. Unsigned arithmetic wraps, so no value is
// out of range for a case.
[[gnu::noinline]] uint32_t by_case(uint32_t selector, uint32_t value) {
    switch (selector % 9u) {
        case 0:
            return value + 1u;
        case 1:
            return value * 3u;
        case 2:
            return value >> 3;
        case 3:
            return ~value;
        case 4:
            return value ^ 0xA5A5A5A5u;
        case 5:
            return value - 12345u;
        case 6:
            return value | 0x10001u;
        case 7:
            return value & 0xFF00FF00u;
        default:
            return 42u;
    }
}

uint32_t twice(uint32_t value) {
    return value * 2u;
}
uint32_t halved(uint32_t value) {
    return value / 2u;
}
// Both factors are cut to 16 bits, so the product is at most 0xFFFE0001 and fits in 32 bits.
uint32_t squared_low(uint32_t value) {
    return (value & 0xFFFFu) * (value & 0xFFFFu);
}
// corpus_main indexes this with a % 3u, so the count of entries and that divisor must change
// together.
uint32_t (*const functions[])(uint32_t) = {twice, halved, squared_low};

// The limit of 60 bounds the depth of the recursion, and so the stack it takes. A start of 8 goes
// 4, 2, 1 and gives 3; a longer chain gives 60.
[[gnu::noinline]] uint32_t collatz_steps(uint32_t value, uint32_t steps) {
    if (value <= 1u || steps >= 60u) return steps;
    return collatz_steps(value % 2u == 0u ? value / 2u : value * 3u + 1u, steps + 1u);
}

[[gnu::noinline]] uint32_t sorted_checksum(uint32_t seed) {
    uint16_t values[12];
    for (uint16_t& value : values) {
        seed = seed * 1103515245u + 12345u;
        value = static_cast<uint16_t>(seed >> 16);
    }
    for (int i = 1; i < 12; ++i) {
        // Testing j > 0 first keeps values[j - 1] inside the array.
        for (int j = i; j > 0 && values[j - 1] > values[j]; --j) {
            uint16_t kept = values[j];
            values[j] = values[j - 1];
            values[j - 1] = kept;
        }
    }
    uint32_t sum = 0;
    // Multiplying by 31 makes the sum depend on the order, so a wrong sort changes it even when
    // the values are all there.
    for (int i = 0; i < 12; ++i) sum = sum * 31u + values[i];
    return sum;
}

// Packs four byte results, lowest first: sum, product, shift and complement, each cut to 8 bits.
// For 0x1002, a is 2 and b is 0x10, which gives 0xFD042012.
[[gnu::noinline]] uint32_t bytes_of(uint32_t value) {
    auto a = static_cast<uint8_t>(value);
    auto b = static_cast<uint8_t>(value >> 8);
    auto sum = static_cast<uint8_t>(a + b);
    // Through unsigned: two bytes' product passes a 16-bit int.
    auto product = static_cast<uint8_t>(static_cast<unsigned>(a) * b);
    auto shifted = static_cast<uint8_t>(b >> (a & 7u));
    return uint32_t{sum} | uint32_t{product} << 8 | uint32_t{shifted} << 16 | uint32_t{static_cast<uint8_t>(~a)} << 24;
}

[[gnu::noinline]] uint32_t moved(uint32_t value) {
    char block[16];
    for (int i = 0; i < 16; ++i) block[i] = static_cast<char>('a' + i);
    // Both offsets are 0 to 4, so the nine bytes end at 13 at most, within the block of 16. The
    // value 7 moves from 2 down to 1, and 255 from 0 up to 1, so both directions of overlap occur.
    auto from = static_cast<size_t>(value % 5u);
    auto to = static_cast<size_t>(value / 5u % 5u);
    __builtin_memmove(block + to, block + from, 9);
    uint32_t sum = 0;
    for (char c : block) sum = sum * 7u + static_cast<unsigned char>(c);
    return sum;
}

[[gnu::noinline]] uint32_t overflows(uint32_t a, uint32_t b) {
    int16_t sum = 0;
    int16_t product = 0;
    int32_t difference = 0;
    // The builtins store the wrapped result even on overflow, so sum, product and difference are
    // defined whatever the flags say.
    uint32_t flags = __builtin_add_overflow(static_cast<int16_t>(a), static_cast<int16_t>(b), &sum) ? 1u : 0u;
    flags |= __builtin_mul_overflow(static_cast<int16_t>(a), static_cast<int16_t>(b), &product) ? 2u : 0u;
    flags |= __builtin_sub_overflow(static_cast<int32_t>(a), static_cast<int32_t>(b), &difference) ? 4u : 0u;
    uint32_t results = uint32_t{static_cast<uint16_t>(sum)} << 8 | uint32_t{static_cast<uint16_t>(product)} << 16;
    return (flags | results) ^ static_cast<uint32_t>(difference);
}

[[gnu::noinline]] uint32_t signed_parts(uint32_t a, uint32_t b) {
    // The shift leaves the dividend non-negative, so INT32_MIN / -1 cannot arise. Below, the | 1u
    // keeps the divisor from zero and bit 16 of b picks its sign: a = 20 and b = 0x10002 divide 10
    // by -3, giving -3 and 1.
    auto dividend = static_cast<int32_t>(a >> 1);
    auto divisor = static_cast<int32_t>((b & 0xFFFFu) | 1u) * ((b & 0x10000u) != 0u ? -1 : 1);
    auto quotient = static_cast<uint32_t>(dividend / divisor);
    auto remainder = static_cast<uint32_t>(dividend % divisor);
    return quotient * 31u + remainder;
}

// int is 16 bits on DOS: values within 16 bits give the same on both.
[[gnu::noinline]] uint32_t plain_ints(uint32_t a, uint32_t b) {
    // The dividend runs from -8192 to 8191 and the divisor from -100 to 99, zero replaced.
    // Division truncates toward zero: a = 7 and b = 0xFFFF give -8185 / 35, which is -233 with
    // remainder -30, packed as 0xFF17FFE2.
    int dividend = static_cast<int>(a & 0x3FFFu) - 0x2000;
    int divisor = static_cast<int>(b % 200u) - 100;
    if (divisor == 0) divisor = 7;
    int quotient = dividend / divisor;
    int remainder = dividend % divisor;
    return uint32_t{static_cast<uint16_t>(quotient)} << 16 | static_cast<uint16_t>(remainder);
}

// The count must be 0 to 63, and b must keep a bit set after the shift by count & 7, or the signed
// divisor would be zero.
[[gnu::noinline]] uint64_t wide_parts(uint64_t a, uint64_t b, int count) {
    uint64_t divisor = b | 1u;
    auto signed_a = static_cast<int64_t>(a);
    auto signed_divisor = static_cast<int64_t>(divisor >> (count & 7));
    int64_t checked = 0;
    int32_t checked32 = 0;
    // The shifts leave 24 bits of b here and 16 on the next line, so neither of these second
    // factors is negative.
    bool over = __builtin_mul_overflow(signed_a, static_cast<int64_t>(b >> 40), &checked);
    bool over32 = __builtin_mul_overflow(static_cast<int32_t>(a), static_cast<int32_t>(b >> 48), &checked32);
    // Shifts bind tighter than ^, so each term is shifted first and then mixed in.
    return (a / divisor) ^ (a % divisor) << 1 ^ static_cast<uint64_t>(signed_a / signed_divisor) ^
           static_cast<uint64_t>(signed_a % signed_divisor) << 2 ^ a << count ^ b >> count ^
           static_cast<uint64_t>(signed_a >> count) ^ static_cast<uint64_t>(checked) ^
           static_cast<uint64_t>(static_cast<uint32_t>(checked32)) << 3 ^ (over ? 5u : 0u) ^ (over32 ? 0x50u : 0u);
}

// A block of the stack as long as the input says: the stack pointer is
// set from a register, and set back.
[[gnu::noinline]] uint32_t on_the_stack(uint32_t value) {
    // From 1 to 40 bytes, never an empty block. The bytes of the value repeat through it, lowest
    // first: 0x12345678 gives 17 bytes, 78 56 34 12 four times and then 78.
    size_t length = 1u + value % 40u;
    auto* block = static_cast<unsigned char*>(__builtin_alloca(length));
    for (size_t i = 0; i < length; ++i) block[i] = static_cast<unsigned char>(value >> (i % 4u * 8u));
    uint32_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum = sum * 33u + block[i];
    return sum;
}

// Set before the program begins, by code that reads a volatile: only a
// static constructor gives them their values.
uint32_t started = inputs[6] * 5u + 1u;
// Carried from round to round by corpus_main, so a wrong result in one round also disturbs the
// later ones.
uint64_t wide_total = 0x0123456789ABCDEFull;
// The quote, semicolon, backslash and tab are the characters assembly text could mistake for its
// own syntax.
const char escaped[] = "a\";b\\;c\tend";

uint32_t text_sum(const char* text) {
    uint32_t sum = 0;
    for (; *text != '\0'; ++text) sum = sum * 131u + static_cast<unsigned char>(*text);
    return sum;
}

// Bytes looked up by an index that a byte operation steps between the
// looks, as clang keeps it in a register of its own.
uint8_t byte_table[1024];

[[gnu::noinline]] int byte_indexed(int a, int b, uint8_t i) {
    int sum = byte_table[i];
    i = static_cast<uint8_t>(i + 3u);
    sum += byte_table[i];
    i ^= 0x55u;
    return sum + byte_table[i] + a + b;
}

}  // namespace

void corpus_main() {
    for (unsigned k = 0; k < sizeof byte_table; ++k) {
        byte_table[k] = static_cast<uint8_t>(k * 37u + 11u);
    }
    corpus_print("started", started);
    corpus_print("escaped", text_sum(escaped) ^ static_cast<uint32_t>(sizeof escaped) << 24);
    for (int i = 0; i < input_count; ++i) {
        uint32_t a = inputs[i];
        uint32_t b = inputs[(i + 3) % input_count];
        corpus_print("join", join(split(a, static_cast<uint8_t>(b))));
        corpus_print("case", by_case(b, a));
        corpus_print("function", functions[a % 3u](b));
        corpus_print("collatz", collatz_steps(a % 1000u + 1u, 0u));
        corpus_print("sorted", sorted_checksum(a ^ b));
        corpus_print("bytes", bytes_of(a + b));
        corpus_print("moved", moved(a));
        corpus_print("overflows", overflows(a, b));
        corpus_print("signed", signed_parts(a, b));
        corpus_print("sum", a + b);
        corpus_print("difference", a - b);
        corpus_print64("wide difference", (uint64_t{a} << 32 | b) - (uint64_t{b} << 32 | a));
        corpus_print64("product", uint64_t{a} * b);
        corpus_print("shifts", (a << (b & 31u)) ^ (a >> (b % 29u)));
        corpus_print("ints", plain_ints(a, b));
        corpus_print("stack", on_the_stack(a ^ b));
        corpus_print("byte index",
                     static_cast<uint16_t>(byte_indexed(static_cast<int>(a % 1000u), static_cast<int>(b % 1000u),
                                                        static_cast<uint8_t>(a ^ b))));
        wide_total = wide_total * 3u + (uint64_t{a} << 32 | b);
        corpus_print64("wide parts",
                       wide_parts(wide_total, (uint64_t{b} << 32 | a) ^ 0x5A5A5A5Au, static_cast<int>(b % 64u)));
    }
    corpus_print64("wide total", wide_total);
}

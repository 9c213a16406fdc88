// ARITH.COM: the 8086 run-time helpers at work. Every product, quotient
// and remainder the compiled C++ leaves to a helper, and every block copy
// and comparison, on edge values and on a spread of others; two static
// constructors; and the environment search. Each line gives the
// operation, its operands and its result in hex, so that a test can check
// them all on the host. The operands are read through volatile variables, so that
// the compiler cannot work any result out itself.
#include <stdint.h>

#include "dos_start/environment.h"
#include "platform.h"
#include "platform/dos/services.h"
#include "second_constructor.h"

namespace {

char line[128];
size_t used = 0;

// A global with a dynamic initializer (it reads a volatile), which only a
// static constructor gives its value: the entry must run it.
volatile uint16_t initializer_input = 0x1234;
const uint16_t initialized_at_start = static_cast<uint16_t>(initializer_input + 1u);
// A 64-bit global with an initializer, which the compiler writes as a
// .quad, low bytes first on both processors.
volatile uint64_t initialized_quad = 0x0123456789ABCDEFull;

void put(const char* text) {
    while (*text != '\0') {
        line[used++] = *text++;
    }
}

// The low `digits` hex digits of the value, from its bytes (the 8086 is
// little-endian): byte access needs no shift helper of its own.
void put_hex(uint64_t value, int digits) {
    unsigned char bytes[8];
    __builtin_memcpy(bytes, &value, sizeof bytes);
    put(" ");
    for (int i = digits / 2 - 1; i >= 0; --i) {
        line[used++] = "0123456789ABCDEF"[bytes[i] >> 4];
        line[used++] = "0123456789ABCDEF"[bytes[i] & 0xF];
    }
}

void end_line() {
    line[used++] = '\r';  // DOS writes the bytes as they are
    line[used++] = '\n';
    write_output(line, used);
    used = 0;
}

constexpr uint32_t edges[] = {0u,          1u,          2u,          3u,          7u,          10u,
                              100u,        255u,        256u,        1000u,       0x7FFFu,     0x8000u,
                              0xFFFEu,     0xFFFFu,     0x10000u,    0x10001u,    1000000u,    100000000u,
                              0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu, 0x015A4E35u};
constexpr int edge_count = sizeof edges / sizeof edges[0];

// The operands: every pair of edges, then a spread from a generator.
uint32_t spread_state = 12345u;
uint32_t next_spread() {
    spread_state = spread_state * 1103515245u + 12345u;
    uint32_t high = spread_state >> 16;
    spread_state = spread_state * 1103515245u + 12345u;
    // Some short operands, some long, so that every path of a helper runs.
    uint32_t value = high << 16 | spread_state >> 16;
    switch (spread_state >> 30) {
        case 0:
            return value & 0xFFu;
        case 1:
            return value & 0xFFFFu;
        case 2:
            return value & 0xFFFFFFu;
        default:
            return value;
    }
}

volatile uint32_t operand_a;
volatile uint32_t operand_b;

// Each quotient, remainder and shift in a function of its own, so that the
// compiler calls the helper for it rather than form a remainder from the
// quotient, or shift by a count it knows.
template <typename T>
[[gnu::noinline]] T quotient(T a, T b) {
    return static_cast<T>(a / b);
}
template <typename T>
[[gnu::noinline]] T remainder(T a, T b) {
    return static_cast<T>(a % b);
}
// A signed type shifts right with its sign.
template <typename T>
[[gnu::noinline]] T shifted_left(T value, int count) {
    return static_cast<T>(value << count);
}
template <typename T>
[[gnu::noinline]] T shifted_right(T value, int count) {
    return static_cast<T>(value >> count);
}
// The product, and 1 in front of it when it does not fit.
template <typename T>
[[gnu::noinline]] uint64_t checked_product(T a, T b, int* overflowed) {
    T product;
    *overflowed = __builtin_mul_overflow(a, b, &product) ? 1 : 0;
    return static_cast<uint64_t>(product);
}

// A product and whether it overflowed (00 or 01), the factors first.
template <typename T>
void put_checked_product(const char* name, T a, T b, int digits) {
    int overflowed = 0;
    const uint64_t product = checked_product(a, b, &overflowed);
    put(name);
    put_hex(static_cast<uint64_t>(a), digits);
    put_hex(static_cast<uint64_t>(b), digits);
    put_hex(static_cast<uint64_t>(overflowed), 2);
    put_hex(product, digits);
    end_line();
}

// A quotient and a remainder, each through the helper, the operands first;
// a signed value's low digits are its two's complement.
template <typename T>
void put_division(const char* name, T a, T b, int digits) {
    put(name);
    put_hex(static_cast<uint64_t>(a), digits);
    put_hex(static_cast<uint64_t>(b), digits);
    put_hex(static_cast<uint64_t>(quotient(a, b)), digits);
    put_hex(static_cast<uint64_t>(remainder(a, b)), digits);
    end_line();
}

void check_pair(uint32_t a, uint32_t b) {
    operand_a = a;
    operand_b = b;
    const auto a16 = static_cast<uint16_t>(operand_a);
    const auto b16 = static_cast<uint16_t>(operand_b);
    const uint32_t a32 = operand_a;
    const uint32_t b32 = operand_b;
    const auto sa32 = static_cast<int32_t>(operand_a);
    const auto sb32 = static_cast<int32_t>(operand_b);
    const auto sa16 = static_cast<int16_t>(a16);
    const auto sb16 = static_cast<int16_t>(b16);
    const auto count = static_cast<int>(operand_b & 31u);

    put("MPYI");
    put_hex(a16, 4);
    put_hex(b16, 4);
    put_hex(static_cast<uint16_t>(a16 * b16), 4);
    end_line();
    put("MPYL");
    put_hex(a32, 8);
    put_hex(b32, 8);
    const uint32_t product = a32 * b32;
    put_hex(product, 8);
    end_line();
    const uint64_t a64 = uint64_t{a32} << 32 | b32;
    const uint64_t b64 = uint64_t{b32} << 32 | a32;
    put("MPYLL");
    put_hex(a64, 16);
    put_hex(b64, 16);
    put_hex(a64 * b64, 16);
    end_line();
    if (b16 != 0) {
        put_division("DIVU", a16, b16, 4);
    }
    if (b32 != 0) {
        put_division("DIVUL", a32, b32, 8);
    }
    // The one signed quotient that overflows is left out.
    if (sb32 != 0 && !(sa32 == INT32_MIN && sb32 == -1)) {
        put_division("DIVLI", sa32, sb32, 8);
    }
    if (sb16 != 0 && !(sa16 == INT16_MIN && sb16 == -1)) {
        put_division("DIVI", sa16, sb16, 4);
    }
    // 64-bit quotients by a divisor of every length: 64, 32 and 16 bits.
    const uint64_t divisors[] = {b64, b32, b16};
    for (uint64_t divisor : divisors) {
        if (divisor != 0) {
            put_division("DIVULL", a64, divisor, 16);
        }
        const auto sa64 = static_cast<int64_t>(a64);
        const auto sd64 = static_cast<int64_t>(divisor);
        // Every sign of each; the one signed quotient that overflows is left out.
        if (sd64 != 0 && !(sa64 == INT64_MIN && sd64 == -1)) {
            put_division("DIVLLI", sa64, sd64, 16);
            if (sa64 != INT64_MIN && sd64 != INT64_MIN) {
                put_division("DIVLLI", -sa64, sd64, 16);
                put_division("DIVLLI", sa64, -sd64, 16);
            }
        }
    }
    put_checked_product("MULO", sa32, sb32, 8);
    // Short factors too, where the product fits.
    put_checked_product("MULOLL", static_cast<int64_t>(a64), static_cast<int64_t>(b64 >> (count & 7) * 8), 16);
    const int count64 = static_cast<int>(operand_b & 63u);
    put("SHIFTLL");
    put_hex(a64, 16);
    put_hex(static_cast<uint32_t>(count64), 2);
    put_hex(shifted_left(a64, count64), 16);
    put_hex(shifted_right(a64, count64), 16);
    put_hex(static_cast<uint64_t>(shifted_right(static_cast<int64_t>(a64), count64)), 16);
    end_line();
    put("SHIFTL");
    put_hex(a32, 8);
    put_hex(static_cast<uint32_t>(count), 2);
    put_hex(shifted_left(a32, count), 8);
    put_hex(shifted_right(a32, count), 8);
    put_hex(static_cast<uint32_t>(shifted_right(sa32, count)), 8);
    end_line();
}

// MSP430's status register as a value (C, Z, N and V), read after each kind
// of instruction that sets it: the translation rebuilds it from the 8086's
// flags. Written as MSP430 assembly, as the compiler's own would be.
#define STATUS_AFTER(instruction)                                                   \
    [[gnu::noinline]] uint16_t status_after_##instruction(uint16_t a, uint16_t b) { \
        uint16_t status;                                                            \
        asm volatile(#instruction " %[a], %[b]\n\tmov r2, %[status]"                \
                     : [status] "=r"(status), [b] "+r"(b)                           \
                     : [a] "r"(a));                                                 \
        return status;                                                              \
    }
STATUS_AFTER(cmp)
STATUS_AFTER(add)
STATUS_AFTER(sub)
STATUS_AFTER(and)
STATUS_AFTER(bit)

void check_status(uint32_t a, uint32_t b) {
    const auto a16 = static_cast<uint16_t>(a);
    const auto b16 = static_cast<uint16_t>(b);
    const uint16_t statuses[] = {status_after_cmp(a16, b16), status_after_add(a16, b16), status_after_sub(a16, b16),
                                 status_after_and(a16, b16), status_after_bit(a16, b16)};
    put("STATUS");
    put_hex(a16, 4);
    put_hex(b16, 4);
    for (uint16_t status : statuses) {
        put_hex(status, 4);
    }
    end_line();
}

// Checked products at the edge of each signed range: magnitudes of 2^(n-1)
// and one past it, of either sign.
void check_products_at_the_edge() {
    constexpr int64_t pairs[][2] = {{-3, 0x2AAAAAABll},
                                    {3, -0x2AAAAAABll},
                                    {-2, 0x40000000ll},
                                    {2, 0x40000000ll},
                                    {-1, INT32_MIN},
                                    {1, INT32_MIN},
                                    {-1, INT32_MAX},
                                    {-3, 0x2AAAAAAAAAAAAAABll},
                                    {3, -0x2AAAAAAAAAAAAAABll},
                                    {-2, 0x4000000000000000ll},
                                    {2, 0x4000000000000000ll},
                                    {-1, INT64_MIN},
                                    {1, INT64_MIN},
                                    {-1, INT64_MAX}};
    for (const auto& pair : pairs) {
        put_checked_product("MULO", static_cast<int32_t>(pair[0]), static_cast<int32_t>(pair[1]), 8);
        put_checked_product("MULOLL", pair[0], pair[1], 16);
    }
}

// Block copies into a buffer of known bytes, overlapping both ways.
volatile size_t block_from;
volatile size_t block_to;
volatile size_t block_count;
char block[32];
char copy_source[32] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";

void show_block(const char* name) {
    put(name);
    put_hex(block_from, 2);
    put_hex(block_to, 2);
    put_hex(block_count, 2);
    put(" ");
    for (char c : block) {
        line[used++] = c == '\0' ? '.' : c;
    }
    end_line();
}

void reset_block() {
    for (size_t i = 0; i < sizeof block; ++i) {
        block[i] = copy_source[i];
    }
}

void check_blocks() {
    for (size_t from = 0; from < 6; from += 2) {
        for (size_t to = 0; to < 6; to += 3) {
            for (size_t count = 0; count < 12; count += 5) {
                block_from = from;
                block_to = to;
                block_count = count;
                reset_block();
                __builtin_memmove(block + block_to, block + block_from, block_count);
                show_block("MEMMOVE");
                reset_block();
                __builtin_memcpy(block + block_to + 16, block + block_from,
                                 block_count);  // apart: memcpy may not overlap
                show_block("MEMCPY");
                reset_block();
                __builtin_memset(block + block_to, static_cast<int>('a' + block_from), block_count);
                show_block("MEMSET");
            }
        }
    }
    for (size_t length = 0; length < 32; length += 7) {
        block_count = length;
        reset_block();
        block[block_count] = '\0';
        put("STRLEN");
        put_hex(block_count, 2);
        put_hex(__builtin_strlen(block), 2);
        end_line();
    }
    // The source's first `count` bytes against a copy with the byte at
    // `at` changed: up by one, down by one, or to one of 80h and above,
    // which compares as more (the bytes are unsigned): the sign of the
    // difference, 01, 00 or FF.
    constexpr uint8_t changes[] = {1, 0xFF, 0x80};
    constexpr size_t changed_at[] = {0, 3, 6};
    for (size_t count = 0; count < 8; ++count) {
        for (size_t at : changed_at) {
            for (uint8_t change : changes) {
                block_count = count;
                reset_block();
                block[at] = static_cast<char>(change == 0x80 ? 0x80 | block[at] : block[at] + change);
                int order = __builtin_memcmp(copy_source, block, block_count);
                put("MEMCMP");
                put_hex(block_count, 2);
                put_hex(at, 2);
                put_hex(change, 2);
                put_hex(order > 0 ? 1u : order < 0 ? 0xFFu : 0u, 2);
                end_line();
            }
        }
    }
    // A byte sought in the first `count` of the source: where it is, or FF
    // where it is not among them.
    constexpr char sought_bytes[] = {'A', 'D', 'G', 'Z'};
    for (size_t count = 0; count < 8; ++count) {
        for (char sought : sought_bytes) {
            block_count = count;
            const void* found = __builtin_memchr(copy_source, sought, block_count);
            put("MEMCHR");
            put_hex(static_cast<uint64_t>(sought), 2);
            put_hex(block_count, 2);
            put_hex(found == nullptr ? 0xFFu : static_cast<size_t>(static_cast<const char*>(found) - copy_source), 2);
            end_line();
        }
    }
}

// The environment's strings' end, found by the 8086 string search that the
// program uses, beside its C++ twin, on the blocks DOS writes: no strings
// (a zero alone, or two), some, the count and path after them, and a
// damaged block with no end within the limit. The block stands at a
// paragraph of its own, so that it is at offset 0 of a segment, as an
// environment is.
alignas(16) char environment_block[environment_limit + 16];

void check_environment_search() {
    struct block {
        const char* bytes;
        size_t length;
    };
    constexpr block blocks[] = {
        {"\0\1\0C:\\X.COM", 11},      {"\0\0\1\0C:\\X.COM", 12},
        {"A=1\0\0\1\0C:\\X.COM", 15}, {"PATH=Z:\\\0BLASTER=A220\0\0\1\0C:\\X.COM", 35},
        {"A=1\0\0\0\0", 7},           {nullptr, 0},  // damaged: no two zeros in a row anywhere
    };
    const auto segment =
        static_cast<uint16_t>(dos_call(0x6200).bx + (reinterpret_cast<uintptr_t>(environment_block) >> 4));
    for (const block& tried : blocks) {
        __builtin_memset(environment_block, tried.bytes != nullptr ? 0 : 'x', sizeof environment_block);
        if (tried.bytes != nullptr) {
            __builtin_memcpy(environment_block, tried.bytes, tried.length);
        }
        uint16_t twin = strings_end_in([](uint16_t offset) { return static_cast<uint8_t>(environment_block[offset]); });
        put("ENVEND");
        put_hex(tried.length, 2);
        put_hex(dos_far_strings_end(segment, environment_limit), 4);
        put_hex(twin, 4);
        end_line();
        // The string after the count, by the 8086's string moves and by the
        // byte-at-a-time twin, into rooms that hold it, cut it, or hold
        // only the terminator: each copy's length and its bytes' sum, by
        // place, as far as the room and one byte past it.
        if (tried.bytes == nullptr || twin == environment_limit) {
            continue;
        }
        constexpr uint16_t rooms[] = {64, 4, 1};
        for (uint16_t room : rooms) {
            char far_copy[66], twin_copy[66];
            __builtin_memset(far_copy, '?', sizeof far_copy);
            __builtin_memset(twin_copy, '?', sizeof twin_copy);
            const auto at = static_cast<uint16_t>(twin + 2);
            uint16_t far_length = dos_far_string_copy(segment, at, far_copy, room);
            copy_string_at([](uint16_t offset) { return static_cast<uint8_t>(environment_block[offset]); }, at,
                           twin_copy, room);
            auto sum = [room](const char* copy) {
                uint16_t total = 0;
                for (uint16_t i = 0; i <= room; ++i) {
                    total = static_cast<uint16_t>(total + (i + 1) * static_cast<uint8_t>(copy[i]));
                }
                return total;
            };
            put("ENVCOPY");
            put_hex(tried.length, 2);
            put_hex(room, 2);
            put_hex(far_length, 4);
            put_hex(static_cast<uint16_t>(__builtin_strlen(twin_copy)), 4);
            put_hex(sum(far_copy), 4);
            put_hex(sum(twin_copy), 4);
            end_line();
        }
    }
}

}  // namespace

extern "C" [[noreturn]] void dos_start() {
    check_environment_search();
    put("INIT");
    put_hex(initializer_input, 4);
    put_hex(initialized_at_start, 4);
    end_line();
    put("INIT");
    put_hex(second_constructor_input(), 4);
    put_hex(second_constructor_result(), 4);
    end_line();
    put("QUAD");
    put_hex(initialized_quad, 16);
    end_line();
    for (int i = 0; i < edge_count; ++i) {
        for (int j = 0; j < edge_count; ++j) {
            check_pair(edges[i], edges[j]);
            check_status(edges[i], edges[j]);
        }
    }
    for (int k = 0; k < 300; ++k) {
        uint32_t a = next_spread();
        check_pair(a, next_spread());
    }
    check_products_at_the_edge();
    check_blocks();
    put("END");
    end_line();
    end_process(0);
}

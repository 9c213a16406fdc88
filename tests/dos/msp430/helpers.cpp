// What clang's MSP430 code calls for the operations the processor has no
// instruction for, for programs run on the MSP430 simulator: products,
// quotients and remainders, shifts by a count, products whose overflow is
// checked, block copies. Written plainly from the C meaning of each, a bit
// at a time, with nothing but additions, comparisons and shifts by one
// (which MSP430 does inline), so that none calls a helper itself and none
// shares a line with the 8086 helpers it is checked against.
#include <stddef.h>
#include <stdint.h>

namespace {

template <typename Unsigned>
constexpr Unsigned top_bit = static_cast<Unsigned>(static_cast<Unsigned>(1) << (sizeof(Unsigned) * 8 - 1));

template <typename Unsigned>
Unsigned multiply(Unsigned left, Unsigned right) {
    Unsigned product = 0;
    while (right != 0) {
        if ((right & 1u) != 0) {
            product = static_cast<Unsigned>(product + left);
        }
        left = static_cast<Unsigned>(left << 1);
        right = static_cast<Unsigned>(right >> 1);
    }
    return product;
}

// The quotient, and the remainder in *remainder. A divisor of 0 is
// undefined in C; here it gives all ones and the dividend.
template <typename Unsigned>
Unsigned divide(Unsigned dividend, Unsigned divisor, Unsigned* remainder) {
    Unsigned quotient = 0;
    Unsigned rest = 0;
    for (unsigned bit = 0; bit < sizeof(Unsigned) * 8; ++bit) {
        rest = static_cast<Unsigned>((rest << 1) | ((dividend & top_bit<Unsigned>) != 0 ? 1u : 0u));
        dividend = static_cast<Unsigned>(dividend << 1);
        quotient = static_cast<Unsigned>(quotient << 1);
        if (rest >= divisor) {
            rest = static_cast<Unsigned>(rest - divisor);
            quotient = static_cast<Unsigned>(quotient | 1u);
        }
    }
    *remainder = rest;
    return quotient;
}

template <typename Unsigned>
Unsigned negate(Unsigned value) {
    return static_cast<Unsigned>(~value + 1u);
}

template <typename Unsigned>
bool is_negative(Unsigned value) {
    return (value & top_bit<Unsigned>) != 0;
}

template <typename Unsigned>
Unsigned magnitude(Unsigned value) {
    return is_negative(value) ? negate(value) : value;
}

// C's signed quotient (towards zero) and remainder (the dividend's sign),
// on the two's complement bits.
template <typename Unsigned>
Unsigned divide_signed(Unsigned dividend, Unsigned divisor, Unsigned* remainder) {
    Unsigned rest = 0;
    Unsigned quotient = divide(magnitude(dividend), magnitude(divisor), &rest);
    *remainder = is_negative(dividend) ? negate(rest) : rest;
    return is_negative(dividend) != is_negative(divisor) ? negate(quotient) : quotient;
}

// The quotient or the remainder alone, of the unsigned or the signed
// division.
template <typename Unsigned, bool with_sign>
Unsigned quotient(Unsigned dividend, Unsigned divisor) {
    Unsigned rest = 0;
    return with_sign ? divide_signed(dividend, divisor, &rest) : divide(dividend, divisor, &rest);
}

template <typename Unsigned, bool with_sign>
Unsigned remainder_of(Unsigned dividend, Unsigned divisor) {
    Unsigned rest = 0;
    if (with_sign) {
        divide_signed(dividend, divisor, &rest);
    } else {
        divide(dividend, divisor, &rest);
    }
    return rest;
}

template <typename Unsigned>
Unsigned shift_left(Unsigned value, unsigned count) {
    for (; count != 0; --count) {
        value = static_cast<Unsigned>(value << 1);
    }
    return value;
}

template <typename Unsigned>
Unsigned shift_right(Unsigned value, unsigned count, bool with_sign) {
    for (; count != 0; --count) {
        const bool sign = with_sign && is_negative(value);
        value = static_cast<Unsigned>(value >> 1);
        if (sign) {
            value = static_cast<Unsigned>(value | top_bit<Unsigned>);
        }
    }
    return value;
}

// Whether the signed product of left and right, whose bits product holds,
// does not fit: for magnitudes of 2 and more, whether one is more than the
// largest the other can be multiplied to.
template <typename Unsigned>
bool product_overflows(Unsigned left, Unsigned right) {
    if (left == top_bit<Unsigned>) {
        return right != 0 && right != 1;
    }
    if (right == top_bit<Unsigned>) {
        return left != 0 && left != 1;
    }
    const Unsigned left_size = magnitude(left);
    const Unsigned right_size = magnitude(right);
    if (left_size < 2 || right_size < 2) {
        return false;
    }
    const Unsigned limit =
        is_negative(left) == is_negative(right) ? static_cast<Unsigned>(top_bit<Unsigned> - 1u) : top_bit<Unsigned>;
    Unsigned unused = 0;
    return left_size > divide(limit, right_size, &unused);
}

}  // namespace

// The names are those clang's code calls: the compiler's run-time ABI.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {

uint16_t __mspabi_mpyi(uint16_t left, uint16_t right) {
    return multiply(left, right);
}
uint32_t __mspabi_mpyl(uint32_t left, uint32_t right) {
    return multiply(left, right);
}
uint64_t simulator_multiply_64(uint64_t left, uint64_t right) {
    return multiply(left, right);
}

uint16_t __mspabi_divu(uint16_t dividend, uint16_t divisor) {
    return quotient<uint16_t, false>(dividend, divisor);
}
uint16_t __mspabi_remu(uint16_t dividend, uint16_t divisor) {
    return remainder_of<uint16_t, false>(dividend, divisor);
}
uint16_t __mspabi_divi(uint16_t dividend, uint16_t divisor) {
    return quotient<uint16_t, true>(dividend, divisor);
}
uint16_t __mspabi_remi(uint16_t dividend, uint16_t divisor) {
    return remainder_of<uint16_t, true>(dividend, divisor);
}
uint32_t __mspabi_divul(uint32_t dividend, uint32_t divisor) {
    return quotient<uint32_t, false>(dividend, divisor);
}
uint32_t __mspabi_remul(uint32_t dividend, uint32_t divisor) {
    return remainder_of<uint32_t, false>(dividend, divisor);
}
uint32_t __mspabi_divli(uint32_t dividend, uint32_t divisor) {
    return quotient<uint32_t, true>(dividend, divisor);
}
uint32_t __mspabi_remli(uint32_t dividend, uint32_t divisor) {
    return remainder_of<uint32_t, true>(dividend, divisor);
}
uint64_t simulator_divide_64(uint64_t dividend, uint64_t divisor) {
    return quotient<uint64_t, false>(dividend, divisor);
}
uint64_t simulator_remainder_64(uint64_t dividend, uint64_t divisor) {
    return remainder_of<uint64_t, false>(dividend, divisor);
}
uint64_t simulator_divide_signed_64(uint64_t dividend, uint64_t divisor) {
    return quotient<uint64_t, true>(dividend, divisor);
}
uint64_t simulator_remainder_signed_64(uint64_t dividend, uint64_t divisor) {
    return remainder_of<uint64_t, true>(dividend, divisor);
}

uint32_t __mulosi4(uint32_t left, uint32_t right, int* overflow) {
    *overflow = product_overflows(left, right) ? 1 : 0;
    return multiply(left, right);
}
uint64_t __mulodi4(uint64_t left, uint64_t right, int* overflow) {
    *overflow = product_overflows(left, right) ? 1 : 0;
    return multiply(left, right);
}

// Counts of the width and more are undefined in C; the 64-bit shifts take
// the count's low six bits, as the 8086's do.
uint64_t __ashldi3(uint64_t value, int count) {
    return shift_left(value, static_cast<unsigned>(count) & 63u);
}
uint64_t __lshrdi3(uint64_t value, int count) {
    return shift_right(value, static_cast<unsigned>(count) & 63u, false);
}
uint64_t __ashrdi3(uint64_t value, int count) {
    return shift_right(value, static_cast<unsigned>(count) & 63u, true);
}
uint32_t __mspabi_slll(uint32_t value, int count) {
    return shift_left(value, static_cast<unsigned>(count) & 31u);
}
uint32_t __mspabi_srll(uint32_t value, int count) {
    return shift_right(value, static_cast<unsigned>(count) & 31u, false);
}
uint32_t __mspabi_sral(uint32_t value, int count) {
    return shift_right(value, static_cast<unsigned>(count) & 31u, true);
}

void* memcpy(void* target, const void* source, size_t count) {
    auto* to = static_cast<unsigned char*>(target);
    const auto* from = static_cast<const unsigned char*>(source);
    for (size_t at = 0; at < count; ++at) {
        to[at] = from[at];
    }
    return target;
}

void* memmove(void* target, const void* source, size_t count) {
    auto* to = static_cast<unsigned char*>(target);
    const auto* from = static_cast<const unsigned char*>(source);
    if (to < from) {
        for (size_t at = 0; at < count; ++at) {
            to[at] = from[at];
        }
    } else {
        for (size_t at = count; at != 0; --at) {
            to[at - 1] = from[at - 1];
        }
    }
    return target;
}

void* memset(void* target, int value, size_t count) {
    auto* to = static_cast<unsigned char*>(target);
    for (size_t at = 0; at < count; ++at) {
        to[at] = static_cast<unsigned char>(value);
    }
    return target;
}

void* memchr(const void* block, int value, size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (size_t at = 0; at < count; ++at) {
        if (bytes[at] == static_cast<unsigned char>(value)) {
            return const_cast<unsigned char*>(bytes + at);
        }
    }
    return nullptr;
}

size_t strlen(const char* text) {
    size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

int memcmp(const void* one, const void* other, size_t count) {
    const auto* left = static_cast<const unsigned char*>(one);
    const auto* right = static_cast<const unsigned char*>(other);
    for (size_t at = 0; at < count; ++at) {
        if (left[at] != right[at]) {
            return left[at] < right[at] ? -1 : 1;
        }
    }
    return 0;
}

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier)

// The handful of functions that compiled C++ calls on its own and that a C
// library would otherwise give: block copies and searches, and 64-bit
// division on a 32-bit processor. Plain loops, no assembly, so that the
// same code can be checked against the host's C library.
#include <cstddef>

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count) {
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    while (count-- != 0) {
        *to++ = *from++;
    }
    return destination;
}

void* memmove(void* destination, const void* source, std::size_t count) {
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    if (to <= from || to >= from + count) {
        return memcpy(destination, source, count);
    }
    while (count != 0) {  // overlapping with the source first: copy from the end
        --count;
        to[count] = from[count];
    }
    return destination;
}

void* memset(void* destination, int value, std::size_t count) {
    auto* to = static_cast<unsigned char*>(destination);
    while (count-- != 0) {
        *to++ = static_cast<unsigned char>(value);
    }
    return destination;
}

int memcmp(const void* left, const void* right, std::size_t count) {
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    for (; count != 0; --count, ++a, ++b) {
        if (*a != *b) {
            return *a < *b ? -1 : 1;
        }
    }
    return 0;
}

void* memchr(const void* text, int value, std::size_t count) {
    const auto* at = static_cast<const unsigned char*>(text);
    for (; count != 0; --count, ++at) {
        if (*at == static_cast<unsigned char>(value)) {
            return const_cast<unsigned char*>(at);
        }
    }
    return nullptr;
}

char* strchr(const char* text, int value) {
    for (;; ++text) {
        if (*text == static_cast<char>(value)) {
            return const_cast<char*>(text);
        }
        if (*text == '\0') {
            return nullptr;
        }
    }
}

std::size_t strlen(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

// Long division a bit at a time; no division instruction is wide enough.
// The caller never divides by zero.
static unsigned long long divide_unsigned(unsigned long long dividend, unsigned long long divisor,
                                          unsigned long long* remainder) {
    unsigned long long quotient = 0;
    unsigned long long rest = 0;
    for (int bit = 63; bit >= 0; --bit) {
        rest = (rest << 1) | ((dividend >> bit) & 1u);
        if (rest >= divisor) {
            rest -= divisor;
            quotient |= 1ull << bit;
        }
    }
    *remainder = rest;
    return quotient;
}

// The compiler calls its 64-bit division helpers by these reserved names.
// NOLINTBEGIN(bugprone-reserved-identifier)
unsigned long long __udivdi3(unsigned long long dividend, unsigned long long divisor) {
    unsigned long long rest;
    return divide_unsigned(dividend, divisor, &rest);
}

unsigned long long __umoddi3(unsigned long long dividend, unsigned long long divisor) {
    unsigned long long rest;
    divide_unsigned(dividend, divisor, &rest);
    return rest;
}

// Signed division truncates toward zero; the remainder takes the
// dividend's sign.
static unsigned long long magnitude(long long value) {
    return value < 0 ? 0 - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
}

long long __divdi3(long long dividend, long long divisor) {
    unsigned long long rest;
    unsigned long long quotient = divide_unsigned(magnitude(dividend), magnitude(divisor), &rest);
    bool negative = (dividend < 0) != (divisor < 0);
    return static_cast<long long>(negative ? 0 - quotient : quotient);
}

long long __moddi3(long long dividend, long long divisor) {
    unsigned long long rest;
    divide_unsigned(magnitude(dividend), magnitude(divisor), &rest);
    return static_cast<long long>(dividend < 0 ? 0 - rest : rest);
}
// NOLINTEND(bugprone-reserved-identifier)

}  // extern "C"

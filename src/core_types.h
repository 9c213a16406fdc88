// The few library types the core needs, of its own, so that it builds for
// any processor with nothing but the compiler's freestanding headers.
#pragma once

#include <stddef.h>

// Characters the program does not own: where they start and how many.
struct text_view {
    const char* start = nullptr;
    size_t length = 0;

    constexpr text_view() = default;
    constexpr text_view(const char* text, size_t count) : start(text), length(count) {}
    // The text up to its terminator.
    constexpr text_view(const char* text) : start(text) {  // NOLINT(google-explicit-constructor)
        while (text[length] != '\0') {
            ++length;
        }
    }
};

// An array whose size is part of its type, which a constexpr function can
// fill and give back whole.
template <typename Item, size_t count>
struct fixed_array {
    Item items[count];

    constexpr Item& operator[](size_t index) { return items[index]; }
    constexpr const Item& operator[](size_t index) const { return items[index]; }
};

// Copies count bytes; the compiler makes a fixed count a few moves.
inline void copy_bytes(void* to, const void* from, size_t count) {
    __builtin_memcpy(to, from, count);
}

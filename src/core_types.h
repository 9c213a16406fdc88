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

// Texts joined when building, so that they print as one: each without its
// terminator, and one terminator after them all.
template <size_t... sizes>
constexpr fixed_array<char, (sizes + ... + 1) - sizeof...(sizes)> joined_text(const char (&... texts)[sizes]) {
    fixed_array<char, (sizes + ... + 1) - sizeof...(sizes)> joined{};
    size_t at = 0;
    auto append = [&joined, &at](const char* text) {
        while (*text != '\0') {
            joined[at++] = *text++;
        }
    };
    (append(texts), ...);
    return joined;
}

// The text of joined_text's result, its terminator left out.
template <size_t size>
constexpr text_view text_of(const fixed_array<char, size>& joined) {
    return {joined.items, size - 1};
}

// Copies count bytes; the compiler makes a fixed count a few moves.
inline void copy_bytes(void* to, const void* from, size_t count) {
    __builtin_memcpy(to, from, count);
}

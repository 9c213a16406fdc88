// Text mode by hand: DOS writes bytes as they are, so each "\n" goes out as
// a carriage return and line feed.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr size_t text_mode_block = 1024;

// Whether a write of `requested` bytes through function 40h worked: no
// error (carry clear) and every byte written. A short write with no error
// is how DOS says the disk is full, and it counts as a failure, so that
// output nobody can read is not taken as working.
constexpr bool dos_write_complete(bool carry, uint16_t written, uint16_t requested) {
    return !carry && written == requested;
}

// Writes the bytes, converted, in blocks of at most text_mode_block through
// `write_block(bytes, count)`, which gives false when the write failed.
// Each run of bytes up to a line feed is found and copied as a block (on
// the 8086 a string instruction each), not looked at byte by byte.
template <typename WriteBlock>
bool write_text_mode(const char* bytes, size_t count, WriteBlock write_block) {
    char converted[text_mode_block];
    char* to = converted;
    const char* const end = bytes + count;
    while (bytes != end) {
        auto room = static_cast<size_t>(converted + sizeof converted - to);
        if (room < 2) {
            if (!write_block(converted, static_cast<uint16_t>(to - converted))) {
                return false;
            }
            to = converted;
            continue;
        }
        // A line feed takes its carriage return along: one found among the
        // first room - 1 bytes leaves room for both.
        auto left = static_cast<size_t>(end - bytes);
        size_t take = left < room - 1 ? left : room - 1;
        const auto* line_feed = static_cast<const char*>(__builtin_memchr(bytes, '\n', take));
        size_t run = line_feed != nullptr ? static_cast<size_t>(line_feed - bytes) : take;
        __builtin_memcpy(to, bytes, run);
        to += run;
        bytes += run;
        if (line_feed != nullptr) {
            *to++ = '\r';
            *to++ = '\n';
            ++bytes;
        }
    }
    return to == converted || write_block(converted, static_cast<uint16_t>(to - converted));
}

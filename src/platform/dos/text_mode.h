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

// DOS's words for a failed write: its error code from function 40h, or 0
// for a short write, which is a full disk.
constexpr const char* dos_write_failure_reason(uint16_t error) {
    return error == 0   ? "Insufficient disk space"
           : error == 5 ? "Access denied"
           : error == 6 ? "Invalid handle"
                        : "Write fault";
}

// Fills `to` (room for `room` bytes) with the `count` bytes at `from`,
// converted, until they are all in or fewer than two bytes of room are
// left; moves `from` and `count` past what went in, and gives how many
// bytes it wrote. Each run of bytes up to a line feed is found and copied
// as a block, not looked at byte by byte; DOS has the same in 8086 string
// instructions (dos_text_mode_fill).
inline size_t fill_text_mode(char* to, size_t room, const char** from, size_t* count) {
    char* const start = to;
    while (*count != 0 && room >= 2) {
        // A line feed takes its carriage return along: one found among the
        // first room - 1 bytes leaves room for both.
        size_t take = *count < room - 1 ? *count : room - 1;
        const auto* line_feed = static_cast<const char*>(__builtin_memchr(*from, '\n', take));
        size_t run = line_feed != nullptr ? static_cast<size_t>(line_feed - *from) : take;
        __builtin_memcpy(to, *from, run);
        to += run;
        *from += run;
        *count -= run;
        room -= run;
        if (line_feed != nullptr) {
            *to++ = '\r';
            *to++ = '\n';
            ++*from;
            --*count;
            room -= 2;
        }
    }
    return static_cast<size_t>(to - start);
}

// Writes the bytes, converted by `fill`, in blocks of at most
// text_mode_block through `write_block(bytes, count)`, which gives false
// when the write failed.
template <typename WriteBlock, typename Fill = decltype(&fill_text_mode)>
bool write_text_mode(const char* bytes, size_t count, WriteBlock write_block, Fill fill = fill_text_mode) {
    char converted[text_mode_block];
    while (count != 0) {
        size_t used = fill(converted, sizeof converted, &bytes, &count);
        if (!write_block(converted, static_cast<uint16_t>(used))) {
            return false;
        }
    }
    return true;
}

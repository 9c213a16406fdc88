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
    size_t used = 0;
    while (count != 0) {
        const auto* line_feed = static_cast<const char*>(__builtin_memchr(bytes, '\n', count));
        size_t run = line_feed != nullptr ? static_cast<size_t>(line_feed - bytes) : count;
        size_t room = sizeof converted - used;
        // A line feed takes its carriage return along. Where the run and
        // those do not fit, the block takes what does, and goes out.
        if (run + (line_feed != nullptr ? 2 : 0) > room) {
            size_t part = run < room ? run : room;
            __builtin_memcpy(converted + used, bytes, part);
            bytes += part;
            count -= part;
            if (!write_block(converted, static_cast<uint16_t>(used + part))) {
                return false;
            }
            used = 0;
            continue;
        }
        __builtin_memcpy(converted + used, bytes, run);
        used += run;
        bytes += run;
        count -= run;
        if (line_feed != nullptr) {
            converted[used++] = '\r';
            converted[used++] = '\n';
            ++bytes;
            --count;
        }
    }
    return used == 0 || write_block(converted, static_cast<uint16_t>(used));
}

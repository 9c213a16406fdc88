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
template <typename WriteBlock>
bool write_text_mode(const char* bytes, size_t count, WriteBlock write_block) {
    char converted[text_mode_block];
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        // Room for two bytes: a line feed takes its carriage return along.
        if (used >= sizeof converted - 1) {
            if (!write_block(converted, static_cast<uint16_t>(used))) {
                return false;
            }
            used = 0;
        }
        if (bytes[i] == '\n') {
            converted[used++] = '\r';
        }
        converted[used++] = bytes[i];
    }
    return used == 0 || write_block(converted, static_cast<uint16_t>(used));
}

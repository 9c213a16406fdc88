// The start path DOS 3 and later put after a program's environment: the
// strings, an empty one, a count of further strings (1), and the path.
#pragma once

#include <stddef.h>
#include <stdint.h>

// DOS allows 32 KiB of environment; a longer search means it is damaged.
constexpr uint16_t environment_limit = 32768;

// The offset of the count after the environment's strings, which end with
// an empty one: two zeros in a row, or, when there are no strings at all,
// a zero at the very start, which some systems (DOSBox among them) follow
// with a second. Read a byte at a time through `byte_at(offset)`;
// environment_limit where none ends them: the block is damaged.
template <typename ByteAt>
uint16_t strings_end_in(ByteAt byte_at) {
    if (byte_at(0) == 0 && byte_at(1) != 0) {
        return 1;
    }
    uint16_t at = 0;
    while (at < environment_limit && !(byte_at(at) == 0 && byte_at(at + 1) == 0)) {
        ++at;
    }
    if (at == environment_limit) {
        return environment_limit;
    }
    return static_cast<uint16_t>(at + 2);
}

// Copies the string at `at` into `copy` (room for `room` bytes, terminator
// included), a byte at a time through `byte_at(offset)`.
template <typename ByteAt>
void copy_string_at(ByteAt byte_at, uint16_t at, char* copy, size_t room) {
    size_t length = 0;
    while (length < room - 1 && (copy[length] = static_cast<char>(byte_at(at))) != '\0') {
        ++length;
        ++at;
    }
    copy[length] = '\0';
}

// Copies the start path that follows the count at `at`, the strings' end,
// into `path` (room for `room` bytes, terminator included) by
// `copy_at(offset, path, room)`, which copies a string as copy_string_at
// does. A count of 0, or environment_limit for the end (a damaged block),
// gives an empty path.
template <typename ByteAt, typename CopyAt>
void copy_start_path(ByteAt byte_at, CopyAt copy_at, uint16_t at, char* path, size_t room) {
    path[0] = '\0';
    if (at == environment_limit) {
        return;
    }
    auto count = static_cast<uint16_t>(byte_at(at) | byte_at(at + 1) << 8);
    if (count == 0) {
        return;
    }
    copy_at(static_cast<uint16_t>(at + 2), path, room);
}

// The start path of the environment block `byte_at` reads; a damaged
// block, or one without the path, gives an empty path.
template <typename ByteAt>
void find_start_path_in(ByteAt byte_at, char* path, size_t room) {
    copy_start_path(
        byte_at,
        [byte_at](uint16_t offset, char* copy, size_t copy_room) { copy_string_at(byte_at, offset, copy, copy_room); },
        strings_end_in(byte_at), path, room);
}

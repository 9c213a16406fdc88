// What DOS's writes (function 40h) say: whether one worked, and why not.
#pragma once

#include <stdint.h>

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

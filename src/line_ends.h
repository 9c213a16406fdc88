// The system's line end: "\r\n" where the program writes its line ends so
// itself (build_writes_cr_lf), "\n" elsewhere.
#pragma once

#include <stddef.h>

#include "build_settings.h"
#include "core_types.h"

constexpr size_t line_end_length = build_writes_cr_lf ? 2 : 1;
constexpr text_view line_end_text = build_writes_cr_lf ? text_view{"\r\n", 2} : text_view{"\n", 1};

// Puts a line end at out, for what is laid out in a reservation; gives the
// end.
inline char* put_line_end(char* out) {
    if constexpr (build_writes_cr_lf) {
        *out++ = '\r';
    }
    *out++ = '\n';
    return out;
}

// Writes the bytes through `write(bytes, count, line_end)`, which writes
// `count` bytes and then, where `line_end`, CR LF; never with nothing to
// write. Each line feed is CR LF where `cr_lf`: each run up to a line feed
// is found as a block and written with its CR LF.
template <bool cr_lf, typename Write>
void write_in_lines(const char* bytes, size_t count, Write write) {
    if constexpr (cr_lf) {
        while (const void* line_feed = count != 0 ? __builtin_memchr(bytes, '\n', count) : nullptr) {
            auto run = static_cast<size_t>(static_cast<const char*>(line_feed) - bytes);
            write(bytes, run, true);
            bytes += run + 1;
            count -= run + 1;
        }
    }
    if (count != 0) {
        write(bytes, count, false);
    }
}

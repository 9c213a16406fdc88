// What a corpus program needs: lines of a name and a number in hex,
// through the platform's output, the same on DOS and on the host. Each
// program gives corpus_main(); dos_entry.cpp or host_entry.cpp calls it.
#pragma once

#include <stdint.h>

#include "platform.h"

void corpus_main();

// The line end the entry's system takes: DOS writes the bytes as they are,
// and the program writes CR LF there itself.
const char* corpus_line_end();

// "name 0123ABCD" and the line end.
inline void corpus_print(const char* name, uint32_t value) {
    char line[48];
    size_t used = 0;
    while (*name != '\0' && used < 32) {
        line[used++] = *name++;
    }
    line[used++] = ' ';
    for (int shift = 28; shift >= 0; shift -= 4) {
        line[used++] = "0123456789ABCDEF"[(value >> shift) & 0xFu];
    }
    for (const char* end = corpus_line_end(); *end != '\0'; ++end) {
        line[used++] = *end;
    }
    write_output(line, used);
}

inline void corpus_print64(const char* name, uint64_t value) {
    corpus_print(name, static_cast<uint32_t>(value >> 32));
    corpus_print(name, static_cast<uint32_t>(value));
}

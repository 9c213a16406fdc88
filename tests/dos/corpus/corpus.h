// What a corpus program needs: lines of a name and a number in hex,
// through the platform's output, the same on DOS and on the host. Each
// program gives corpus_main(); dos_entry.cpp or host_entry.cpp calls it.
#pragma once

#include <stdint.h>

#include "platform.h"

void corpus_main();

// "name 0123ABCD\n".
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
    line[used++] = '\n';
    write_output(line, used);
}

inline void corpus_print64(const char* name, uint64_t value) {
    corpus_print(name, static_cast<uint32_t>(value >> 32));
    corpus_print(name, static_cast<uint32_t>(value));
}

// Numbers as decimal text, written straight into the output where they go.
#pragma once

#include <stdint.h>

// "%u" of a 16-bit value at out; gives the end.
char* print_small(char* out, uint16_t value);

// "%ld" of a value at out; gives the end.
char* print_decimal(char* out, int32_t value);

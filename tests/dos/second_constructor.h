// ARITH.COM's other static constructor (second_constructor.cpp): its input,
// and the value it gave its global.
#pragma once

#include <stdint.h>

uint16_t second_constructor_input();
uint16_t second_constructor_result();

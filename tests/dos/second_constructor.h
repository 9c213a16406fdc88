// ARITH.COM's other static constructor's global and its input
// (second_constructor.cpp).
#pragma once

#include <stdint.h>

extern volatile uint16_t second_initializer_input;
extern const uint16_t second_initialized_at_start;

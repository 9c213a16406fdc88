// One key press from a console that hands over codes one at a time, as the
// DOS and Windows console reads do.
#pragma once

#include "platform.h"

constexpr int control_c_code = 3;

// Reads one key with read_code. A function or arrow key comes as a prefix
// code (0, or also 0xE0 where `e0_is_prefix`) and then its scan code: both
// belong to one key, and only one key ends a pause. Ctrl-C, which such a
// console gives as the code 3, is an interruption, not a key.
key_wait read_console_key(int (*read_code)(), bool e0_is_prefix);

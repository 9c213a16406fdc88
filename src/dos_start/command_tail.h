// The arguments of a DOS program come as one line of text, the command
// tail; this turns it into an argument vector.
#pragma once

#include <stddef.h>

// Splits `tail` (of `length` characters, with room for one more) in place
// at spaces and tabs. A part in double quotes belongs to one argument and
// loses its quotes, so "a b" is one argument, and "" an empty one. Stores
// at most `room` arguments and gives how many it stored.
int split_command_tail(char* tail, size_t length, char** arguments, int room);

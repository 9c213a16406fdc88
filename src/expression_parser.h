#pragma once

#include "roll_request.h"

// Reads an upper-cased dice expression, <dice>D<sides>[<operator><modifier>],
// into request's dice, sides, operator and modifier. Gives false when the
// expression cannot be rolled; the fields are then unspecified.
bool parse_expression(const char* expression, roll_request& request);

// A plain, slow model of what a run prints after its banner, written
// straight from the report's format strings with snprintf. The program's
// own report is checked against it byte for byte.
#pragma once

#include <cstdint>
#include <string>

#include "roll_request.h"

struct reference_outcome {
    std::string text;
    std::int32_t last_result = 0;
    int pauses = 0;
};

reference_outcome reference_rolls(const roll_request& request, std::uint16_t seed, const std::string& expression);

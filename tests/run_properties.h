// What must hold for any input at all, checked by the fuzzers and replayed
// by the unit tests on their corpus and on every input they ever failed on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Each gives an empty text when the property holds, else what went wrong.

// parse_expression accepts exactly <digits>D<digits>[<operator><digits>]
// with every number at most 1000, no division by 0 and no dice without
// sides, and then holds those numbers.
std::string check_parse_property(const std::string& expression);

// A whole run ends with the usage screen and 255, or with the banner and
// well-formed reports whose last result gives the exit status.
std::string check_run_property(const std::vector<std::string>& argv, long long clock_seconds);

// How the run fuzzer turns bytes into a run: the first two bytes (when
// there are two) are the clock, the rest split at NUL bytes is the
// argument vector, so that no bytes at all give argc 0.
void split_run_input(const std::uint8_t* data, std::size_t size, std::vector<std::string>& argv,
                     long long& clock_seconds);

// Both checks on the bytes of one fuzzer input.
std::string check_parse_input(const std::uint8_t* data, std::size_t size);
std::string check_run_input(const std::uint8_t* data, std::size_t size);

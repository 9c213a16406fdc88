// The table of command lines, exit statuses and usage screens every
// system's harness runs (command_line_cases.txt).
#pragma once

#include <string>
#include <vector>

struct command_line_case {
    std::vector<std::string> arguments;
    int status;
    bool shows_usage;  // the whole output is the usage screen
};

// Fails the calling test when the table cannot be read.
std::vector<command_line_case> command_line_cases();

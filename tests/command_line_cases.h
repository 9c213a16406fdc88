// The table of command lines and exit statuses every system's harness runs
// (command_line_cases.txt).
#pragma once

#include <string>
#include <vector>

struct command_line_case {
    std::vector<std::string> arguments;
    int status;
};

// Fails the calling test when the table cannot be read.
std::vector<command_line_case> command_line_cases();

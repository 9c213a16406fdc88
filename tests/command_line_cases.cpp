#include "command_line_cases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

std::vector<command_line_case> command_line_cases() {
    std::vector<command_line_case> cases;
    std::ifstream table(DIEROLL_COMMAND_LINE_CASES);
    EXPECT_TRUE(table.good()) << "cannot read " << DIEROLL_COMMAND_LINE_CASES;
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        command_line_case row;
        if (!(fields >> row.status)) continue;  // a comment or an empty line
        for (std::string argument; fields >> argument;) row.arguments.push_back(argument);
        cases.push_back(row);
    }
    EXPECT_GT(cases.size(), 30u) << "the table was not read whole";
    return cases;
}

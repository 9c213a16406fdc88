/*
 * Turns each row of the table into one case: the first field is the exit status, the second the
 * word usage or rolls, and the rest are the arguments. Empty lines and lines that start with # are
 * passed over. A malformed row is reported through EXPECT, which fails the calling test but lets
 * the reading go on.
 */
#include "command_line_cases.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The fields of a row: separated by spaces, a field in double quotes kept
// whole, spaces and all ("" is an empty one).
std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at == line.size()) return fields;
        if (line[at] == '"') {
            std::size_t end = line.find('"', at + 1);
            EXPECT_NE(end, std::string::npos) << "an unclosed quote in: " << line;
            if (end == std::string::npos) return fields;
            fields.push_back(line.substr(at + 1, end - at - 1));
            // Goes on right behind the closing quote, so a field needs no space before it there:
            // "a"b gives a and b.
            at = end + 1;
        } else {
            std::size_t end = line.find(' ', at);
            if (end == std::string::npos) end = line.size();
            fields.push_back(line.substr(at, end - at));
            at = end;
        }
    }
}

}  // namespace

std::vector<command_line_case> command_line_cases() {
    std::vector<command_line_case> cases;
    std::ifstream table(DIEROLL_COMMAND_LINE_CASES);
    EXPECT_TRUE(table.good()) << "cannot read " << DIEROLL_COMMAND_LINE_CASES;
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields = split_fields(line);
        EXPECT_GE(fields.size(), 2u) << "a row without its status and output: " << line;
        EXPECT_TRUE(fields.size() < 2 || fields[1] == "usage" || fields[1] == "rolls") << line;
        // EXPECT_GE does not leave the function, so a short row is dropped here, before begin() +
        // 2 could pass the end.
        if (fields.size() < 2) continue;
        cases.push_back(
            {std::vector<std::string>(fields.begin() + 2, fields.end()), std::stoi(fields[0]), fields[1] == "usage"});
    }
    EXPECT_GT(cases.size(), 40u) << "the table was not read whole";
    return cases;
}

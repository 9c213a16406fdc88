// Every example in the manual's EXAMPLES section, run as it is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"

namespace {

// How the manual shows output: no carriage returns, no spaces at line ends.
std::vector<std::string> shown_lines(const std::string& output) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream stream(output);
    while (std::getline(stream, line)) {
        std::string kept;
        for (char c : line) {
            if (c != '\r') kept += c;
        }
        kept.erase(kept.find_last_not_of(' ') + 1);
        lines.push_back(kept);
    }
    // The carriage return after the last line feed moves the cursor home
    // and shows nothing.
    if (!lines.empty() && lines.back().empty() && !output.empty() && output.back() == '\r') lines.pop_back();
    return lines;
}

struct example {
    std::vector<std::string> arguments;
    std::vector<std::string> output;
    int status = -1;  // -1 when the example does not show it
};

// The commands in the literal displays of EXAMPLES: "$ dieroll ..." lines,
// the lines they print, and "$ echo $?" with the status on the next line.
std::vector<example> read_examples(const std::string& manual) {
    std::ifstream file(manual);
    std::vector<example> examples;
    std::string line;
    bool in_examples = false, in_display = false, status_next = false, other_system = false;
    while (std::getline(file, line)) {
        // What the manual says on DOS and Windows only is not the man page's.
        if (line.rfind(".if \\n(DS ", 0) == 0 || line.rfind(".if \\n(WN ", 0) == 0) other_system = true;
        if (other_system) {
            if (line == ".\\}") other_system = false;
            continue;
        }
        if (line.rfind(".Sh ", 0) == 0) in_examples = line == ".Sh EXAMPLES";
        if (!in_examples) continue;
        if (line.rfind(".Bd -literal", 0) == 0) {
            in_display = true;
        } else if (line == ".Ed") {
            in_display = false;
        } else if (in_display && line.rfind("$ dieroll", 0) == 0) {
            example next;
            std::istringstream words(line.substr(9));
            for (std::string word; words >> word;) next.arguments.push_back(word);
            examples.push_back(next);
        } else if (in_display && line == "$ echo $?") {
            status_next = true;
        } else if (in_display && !examples.empty()) {
            if (status_next) {
                examples.back().status = std::stoi(line);
                status_next = false;
            } else {
                examples.back().output.push_back(line);
            }
        }
    }
    return examples;
}

TEST(Manual, EveryExampleRunsAsShown) {
    std::vector<example> examples = read_examples(DIEROLL_MANUAL);
    ASSERT_GE(examples.size(), 4u) << "no examples found in " << DIEROLL_MANUAL;
    for (const example& shown : examples) {
        SCOPED_TRACE(::testing::PrintToString(shown.arguments));
        // The manual says its faces are those of one second; this is it.
        process_outcome outcome = run_dieroll(shown.arguments, 1);
        EXPECT_EQ(shown_lines(outcome.output), shown.output);
        if (shown.status >= 0) {
            EXPECT_EQ(outcome.exit_status, shown.status);
        }
    }
}

// The message DIAGNOSTICS quotes, as a reader of the man page sees it
// (rendered by mandoc, its overstrikes taken out): what the program says
// when its output cannot be written.
std::string diagnostics_message(const std::string& manual) {
    const std::string command = "mandoc -T ascii -O width=200 '" + manual + "'";
    FILE* rendering = popen(command.c_str(), "r");
    if (rendering == nullptr) return "";
    std::string text;
    for (int c = std::fgetc(rendering); c != EOF; c = std::fgetc(rendering)) {
        if (c == '\b') {
            // The character struck over the one before it shows in its place.
            int struck = std::fgetc(rendering);
            if (!text.empty()) text.pop_back();
            if (struck != EOF) text += static_cast<char>(struck);
            continue;
        }
        text += static_cast<char>(c);
    }
    pclose(rendering);
    std::istringstream lines(text);
    bool in_diagnostics = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != ' ') in_diagnostics = line == "DIAGNOSTICS";
        if (in_diagnostics && line.find(": cannot write the rolls: ") != std::string::npos) {
            return line.substr(line.find_first_not_of(' '));
        }
    }
    return "";
}

TEST(Manual, DiagnosticsQuoteTheProgram) {
    std::string message = diagnostics_message(DIEROLL_MANUAL);
    ASSERT_FALSE(message.empty()) << "no message in DIAGNOSTICS of " << DIEROLL_MANUAL;
    process_setup setup;
    setup.argv = {program_path(), "3d6"};
    setup.output_mode = output_kind::dev_full;
    process_outcome outcome = run_program(setup);
    EXPECT_EQ(outcome.errors, message + "\n");
}
}  // namespace

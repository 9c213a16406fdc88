// A platform that keeps the output in memory, answers the clock with a
// chosen second and counts the pauses, so whole runs can be checked inside
// one process.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform.h"

namespace fake {

// Thrown by end_process: the run is over with this status.
struct run_ended {
    int status;
};

struct platform_state {
    std::string output;
    std::string errors;  // standard error
    long long clock = 1;
    // What ends the directory part of a start path; the Linux set unless
    // a test asks for another system's.
    std::string directory_separators = "/\\";
    bool terminal = false;        // standard output is a console
    bool input_terminal = false;  // standard input is a keyboard
    // Output length at each pause, to check where the pauses fall.
    std::vector<std::size_t> pause_positions;
    // What each wait for a key ends with, in turn; a key once they run out.
    std::deque<key_wait> answers;
    // Ctrl-C waits at the keyboard at this check for it between pauses
    // (counted from 1; 0: never).
    int break_at_check = 0;
    int break_checks = 0;
    // Writes fail once this much has been written (a full disk).
    std::size_t output_capacity = static_cast<std::size_t>(-1);
};

platform_state& state();
void reset();

struct run_outcome {
    std::string output;
    int status;
    std::string errors;
};

// Runs the program as main does, with argv[0] = "dieroll" unless the
// caller gives a whole vector.
run_outcome run(const std::vector<std::string>& arguments);
run_outcome run_with_start_path(const std::vector<std::string>& argv);

}  // namespace fake

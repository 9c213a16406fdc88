// Starts the built program as a user or a script would, and collects what
// it printed and how it ended.
#pragma once

#include <string>
#include <vector>

struct process_outcome {
    std::string output;  // standard output
    std::string errors;  // standard error
    int exit_status = -1;   // when it exited
    int end_signal = 0;     // when a signal ended it
};

struct process_setup {
    // The whole argument vector, argv[0] included; empty gives argc 0.
    std::vector<std::string> argv;
    // Added to the environment, "NAME=value".
    std::vector<std::string> environment;
    // Bytes fed to standard input through a pipe; standard input is
    // /dev/null when this is absent.
    bool feed_input = false;
    std::string input;
};

// The program under test.
std::string program_path();

// Runs the program to its end; a guard kills it if it has not ended after
// a generous time, and the outcome then shows the kill.
process_outcome run_program(const process_setup& setup);

// The usual case: argv[0] is the program's path, the clock is fixed at
// the given second so that the rolls are known.
process_outcome run_dieroll(const std::vector<std::string>& arguments, long long clock_seconds = 1);

// Environment entries that fix the clock at the given second.
std::vector<std::string> fixed_clock(long long seconds);

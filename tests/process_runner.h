// Starts the built program as a user or a script would, and collects what
// it printed and how it ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct process_outcome {
    std::string output;            // standard output
    std::string errors;            // standard error
    int exit_status = -1;          // when it exited
    int end_signal = 0;            // when a signal ended it
    bool killed_by_guard = false;  // it had not ended after a generous time
    long input_taken = -1;         // with input_kind::file: the bytes read from it
};

enum class input_kind {
    dev_null,   // at its end from the start
    closed,     // no standard input at all
    feed,       // a pipe carrying `input`, then closed
    open_pipe,  // a pipe that stays open and never carries a byte
    file,       // a file holding `input`, whose place the program shares with the test
};

enum class output_kind {
    captured,      // a pipe read to its end
    closed,        // no standard output at all
    dev_full,      // every write fails with ENOSPC
    reader_quits,  // a pipe whose reader stops after `read_limit` bytes
    nonblocking,   // a pipe of one page the parent left in non-blocking mode
};

struct process_setup {
    // The whole argument vector, argv[0] included; empty gives argc 0.
    std::vector<std::string> argv;
    // Added to the environment, "NAME=value".
    std::vector<std::string> environment;
    input_kind input_mode = input_kind::dev_null;
    std::string input;
    output_kind output_mode = output_kind::captured;
    std::size_t read_limit = 0;
    bool new_session = false;     // no controlling terminal (setsid)
    bool ignore_sigpipe = false;  // started with SIGPIPE ignored, as some launchers do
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

// For a test that starts the program itself: reads `from_program` to its
// end onto `output`, closes it, and waits for `child`; gives the wait status.
int read_to_end_and_wait(int from_program, pid_t child, std::string& output);

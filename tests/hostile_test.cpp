// The built program in every environment a user or a script can put it in:
// nothing lost, no hang, no crash, nothing on standard error.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "expected_screens.h"
#include "process_runner.h"
#include "reference_report.h"

namespace {

process_setup setup_for(const std::vector<std::string>& arguments) {
    process_setup setup;
    setup.argv.push_back(program_path());
    setup.argv.insert(setup.argv.end(), arguments.begin(), arguments.end());
    setup.environment = fixed_clock(1);
    return setup;
}

void expect_clean_end(const process_outcome& outcome, int status, const std::string& errors = "") {
    EXPECT_FALSE(outcome.killed_by_guard) << "the program hung";
    EXPECT_EQ(outcome.end_signal, 0) << strsignal(outcome.end_signal);
    EXPECT_EQ(outcome.exit_status, status);
    EXPECT_EQ(outcome.errors, errors);
}

TEST(Hostile, InputThatCannotAnswerThePausesLosesNoRoll) {
    const reference_outcome expected = reference_rolls({1, 6, no_operator, 0, 100}, 1, "1d6");
    ASSERT_EQ(expected.pauses, 10);
    struct input_case {
        const char* what;
        input_kind mode;
        std::string bytes;
        bool new_session;
    };
    const input_case cases[] = {
        {"input at its end", input_kind::dev_null, "", false},
        {"input closed", input_kind::closed, "", false},
        {"a pipe that closes after three keys", input_kind::feed, "abc", false},
        {"a file of three keys", input_kind::file, "abc", false},
        {"no controlling terminal", input_kind::dev_null, "", true},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.what);
        process_setup setup = setup_for({"1d6", "100"});
        setup.input_mode = c.mode;
        setup.input = c.bytes;
        setup.new_session = c.new_session;
        process_outcome outcome = run_program(setup);
        EXPECT_EQ(outcome.output, expected_banner("dieroll") + expected.text);
        expect_clean_end(outcome, expected.last_result);
    }
}

TEST(Hostile, ReaderThatQuitsEndsTheProgram) {
    process_setup setup = setup_for({"1000d1000", "30000"});
    setup.output_mode = output_kind::reader_quits;
    setup.read_limit = 100;
    process_outcome outcome = run_program(setup);
    EXPECT_FALSE(outcome.killed_by_guard);
    EXPECT_EQ(outcome.end_signal, SIGPIPE);
    EXPECT_EQ(outcome.errors, "");
}

TEST(Hostile, OutputThatCannotBeWrittenKeepsTheExitStatusAndNeverWaits) {
    // Input stays open and silent: waiting at a prompt nobody can see
    // would hang for ever.
    struct output_case {
        const char* what;
        output_kind mode;
        std::string reason;
    };
    const output_case cases[] = {
        {"output closed", output_kind::closed, "Bad file descriptor"},
        {"output full", output_kind::dev_full, "No space left on device"},
    };
    for (const output_case& c : cases) {
        SCOPED_TRACE(c.what);
        process_setup setup = setup_for({"1d1+41", "30000"});
        // One-sided dice need no fixed clock.
        setup.environment.clear();
        setup.input_mode = input_kind::open_pipe;
        setup.output_mode = c.mode;
        // Said once, on standard error, with the roll still the status.
        expect_clean_end(run_program(setup), 42, "dieroll: cannot write the rolls: " + c.reason + "\n");

        setup.argv = {program_path(), "1d6/0"};
        expect_clean_end(run_program(setup), 255, "dieroll: cannot write the usage screen: " + c.reason + "\n");
    }
}

TEST(Hostile, ReaderThatQuitsWithSigpipeIgnoredNeverLeavesItWaiting) {
    // 20 rolls come before the first pause, more than a pipe holds, so the
    // prompt cannot reach the reader that has gone.
    process_setup setup = setup_for({"1000d1000", "100"});
    setup.input_mode = input_kind::open_pipe;
    setup.output_mode = output_kind::reader_quits;
    setup.read_limit = 10;
    setup.ignore_sigpipe = true;
    process_outcome outcome = run_program(setup);
    expect_clean_end(outcome, reference_rolls({1000, 1000, no_operator, 0, 100}, 1, "").last_result & 0xFF,
                     "dieroll: cannot write the rolls: Broken pipe\n");
}

TEST(Hostile, NonBlockingOutputLosesNothing) {
    // Every write partial, and many that find the pipe full.
    process_setup setup = setup_for({"1000d1000", "200"});
    setup.output_mode = output_kind::nonblocking;
    process_outcome outcome = run_program(setup);
    reference_outcome expected = reference_rolls({1000, 1000, no_operator, 0, 200}, 1, "1000d1000");
    EXPECT_TRUE(outcome.output == expected_banner("dieroll") + expected.text)
        << "got " << outcome.output.size() << " of " << expected_banner("dieroll").size() + expected.text.size()
        << " bytes";
    expect_clean_end(outcome, expected.last_result & 0xFF);
}

TEST(Hostile, HugeAndStrangeArgumentsGiveTheUsageScreenOrARoll) {
    // One argument may hold at most 128 KiB on Linux; the in-process
    // tests take a megabyte.
    const std::string huge(128 * 1024 - 1, 'x');
    process_setup setup = setup_for({});
    setup.argv = {huge};
    process_outcome outcome = run_program(setup);
    EXPECT_EQ(outcome.output, expected_usage(huge, huge));
    expect_clean_end(outcome, 255);

    setup.argv = {huge, "1d1+6"};
    outcome = run_program(setup);
    EXPECT_EQ(outcome.output, expected_banner(huge) + "\nRolling: 1 \n1d1+6 result  1: 7\n\r");
    expect_clean_end(outcome, 7);

    for (const std::string& expression : {std::string(128 * 1024 - 1, '1'), std::string("1d6\xff"),
                                          std::string("\xef\xbc\x93") + "d6",  // a full-width 3
                                          std::string("1d6\x1b[2J")}) {
        setup.argv = {program_path(), expression, "3"};
        outcome = run_program(setup);
        EXPECT_EQ(outcome.output, expected_usage("dieroll", "dieroll"));
        expect_clean_end(outcome, 255);
    }

    setup.argv = {"/tmp/d\xe9s/\xff\xfe.\x80", "2d1", "\xb2"};  // a count with no digits
    outcome = run_program(setup);
    EXPECT_EQ(outcome.output, expected_usage("\xff\xfe.\x80", "\xff\xfe"));
    expect_clean_end(outcome, 255);
}

}  // namespace

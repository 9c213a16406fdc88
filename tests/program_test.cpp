// The built program, run as a user runs it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>

#include "command_line_cases.h"
#include "expected_screens.h"
#include "process_runner.h"
#include "reference_report.h"

namespace {

const std::string name = "dieroll";

TEST(Program, RollsWithTheClockAsSeed) {
    process_outcome outcome = run_dieroll({"3d6"}, 1);
    EXPECT_EQ(outcome.output, expected_banner(name) + "\nRolling: 5 5 3 \n3d6 result  1: 13\n\r");
    EXPECT_EQ(outcome.exit_status, 13);
    EXPECT_EQ(outcome.errors, "");
}

TEST(Program, ReportsEveryRollAsTheFormatStringsGive) {
    struct run_case {
        std::vector<std::string> arguments;
        roll_request request;
        long long clock;
    };
    const run_case cases[] = {
        {{"3d6+2", "4"}, {3, 6, '+', 2, 4}, 1},
        {{"11d6", "3"}, {11, 6, no_operator, 0, 3}, 77},          // second face line
        {{"1d6-1000", "2"}, {1, 6, '-', 1000, 2}, 5},             // negative results
        {{"3D6x2", "2", "extra", "more"}, {3, 6, 'X', 2, 2}, 9},  // arguments after the count are ignored
        {{"25d6", "5"}, {25, 6, no_operator, 0, 5}, 3},           // ends with a pause
        {{"1d20", "+12abc"}, {1, 20, no_operator, 0, 12}, 1700000000},
        {{"0001000d0001000+1"}, {1000, 1000, '+', 1, 1}, 65537},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        process_outcome outcome = run_dieroll(c.arguments, c.clock);
        reference_outcome expected =
            reference_rolls(c.request, static_cast<std::uint16_t>(c.clock & 0xFFFF), c.arguments[0]);
        EXPECT_EQ(outcome.output, expected_banner(name) + expected.text);
        EXPECT_EQ(outcome.exit_status, expected.last_result & 0xFF);
    }
}

// A 32-bit clock ends at 2038-01-19 03:14:07 UTC (whose seed, 0xFFFF, is
// also what a failed clock read gives); every later second must seed the
// dice by its own low 16 bits, on every build.
TEST(Program, RollsByTheClockPastTheYear2038) {
    const long long seconds[] = {
        2147483647LL,  // 2038-01-19 03:14:07
        2147483648LL,  // 2038-01-19 03:14:08
        2214122401LL,  // 2040-02-29 10:00:01
        4102444800LL,  // 2100-01-01 00:00:00
    };
    const roll_request request{1, 1000, no_operator, 0, 3};
    for (long long second : seconds) {
        SCOPED_TRACE(second);
        process_outcome outcome = run_dieroll({"1d1000", "3"}, second);
        reference_outcome expected = reference_rolls(request, static_cast<std::uint16_t>(second & 0xFFFF), "1d1000");
        EXPECT_EQ(outcome.output, expected_banner(name) + expected.text);
        EXPECT_EQ(outcome.exit_status, expected.last_result & 0xFF);
    }
}

// The longest expression with the most dice, through the output buffer
// thousands of times: every continuation faces line keeps room for the
// result line that may follow it, wherever the buffer's end falls.
TEST(Program, LongestExpressionWithMostDiceCyclesTheBufferByteForByte) {
    const std::string expression = "0001000d0001000+01";
    process_outcome outcome = run_dieroll({expression, "32767"}, 1);
    reference_outcome expected = reference_rolls({1000, 1000, '+', 1, 32767}, 1, expression);
    EXPECT_EQ(outcome.end_signal, 0) << strsignal(outcome.end_signal);
    EXPECT_EQ(outcome.output.size(), expected_banner(name).size() + expected.text.size());
    EXPECT_TRUE(outcome.output == expected_banner(name) + expected.text) << "the bytes differ from the reference";
    EXPECT_EQ(outcome.exit_status, expected.last_result & 0xFF);
    EXPECT_EQ(outcome.errors, "");
}

TEST(Program, EndsEveryRowOfTheTableAsItSays) {
    for (const command_line_case& c : command_line_cases()) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        process_outcome outcome = run_dieroll(c.arguments, 1);
        EXPECT_EQ(outcome.exit_status, c.status);
        if (c.shows_usage) {
            EXPECT_EQ(outcome.output, expected_usage(name, name));
        }
        EXPECT_EQ(outcome.errors, "");
    }
}

TEST(Program, NegativeCountPrintsTheBannerOnly) {
    process_outcome outcome = run_dieroll({"3d6", "-1"});
    EXPECT_EQ(outcome.output, expected_banner(name));
    EXPECT_EQ(outcome.exit_status, 0);
}

TEST(Program, TakesItsNamesFromTheStartPath) {
    process_setup setup;
    setup.environment = fixed_clock(1);
    setup.argv = {"/some/where/.hidden.d/ROLL.EXE"};
    process_outcome outcome = run_program(setup);
    EXPECT_EQ(outcome.output, expected_usage("ROLL.EXE", "ROLL"));

    setup.argv = {"C:\\OLD.BIN\\PROG.EXE", "3d6"};
    EXPECT_EQ(run_program(setup).output, expected_banner("PROG.EXE") + "\nRolling: 5 5 3 \n3d6 result  1: 13\n\r");

    // Started with an empty argv[0], or with no argv at all: its own name.
    setup.argv = {"", "3d6", "-5"};
    EXPECT_EQ(run_program(setup).output, expected_banner(name));

    setup.argv = {};  // argc 0
    outcome = run_program(setup);
    EXPECT_EQ(outcome.output, expected_usage(name, name));
    EXPECT_EQ(outcome.exit_status, 255);
}

TEST(Program, PauseReadsOneByteFromNonTerminalInput) {
    // 30 rolls, three pauses. A pipe with two keys: the third pause finds
    // its end. A file with more keys than pauses: the command after the
    // program, `{ dieroll 1d6 30; cat; } < keys`, gets the rest.
    struct input_case {
        input_kind mode;
        std::string keys;
        long taken;
    };
    const reference_outcome expected = reference_rolls({1, 6, no_operator, 0, 30}, 1, "1d6");
    ASSERT_EQ(expected.pauses, 3);
    for (const input_case& c :
         {input_case{input_kind::feed, "ab", -1}, {input_kind::file, "abcdefgh", 3}, {input_kind::file, "", 0}}) {
        SCOPED_TRACE(c.keys);
        process_setup setup;
        setup.argv = {program_path(), "1d6", "30"};
        setup.environment = fixed_clock(1);
        setup.input_mode = c.mode;
        setup.input = c.keys;
        process_outcome outcome = run_program(setup);
        EXPECT_EQ(outcome.output, expected_banner(name) + expected.text);
        EXPECT_EQ(outcome.exit_status, expected.last_result);
        EXPECT_EQ(outcome.input_taken, c.taken) << "one byte a pause, no more";
    }
}

// A program that drives dieroll through pipes answers a pause only once it
// has read its prompt: every prompt must reach the pipe before the pause
// reads, however the output is buffered.
TEST(Program, PromptReachesAPipeBeforeThePauseReads) {
    int to_program[2], from_program[2];
    ASSERT_EQ(pipe(to_program), 0);
    ASSERT_EQ(pipe(from_program), 0);
    pid_t child = fork();
    if (child == 0) {
        dup2(to_program[0], STDIN_FILENO);
        dup2(from_program[1], STDOUT_FILENO);
        for (int fd : {to_program[0], to_program[1], from_program[0], from_program[1]}) close(fd);
        for (const std::string& entry : fixed_clock(1)) putenv(strdup(entry.c_str()));
        std::string path = program_path();
        execl(path.c_str(), path.c_str(), "1d6", "40", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_program[0]);
    close(from_program[1]);
    const std::string prompt = "Press any key...";
    std::string output;
    // Only a guard against a hang; what the program prints says when to answer.
    const std::time_t deadline = std::time(nullptr) + 60;
    int answered = 0;
    for (pollfd readable{from_program[0], POLLIN, 0}; answered < 4 && std::time(nullptr) < deadline;) {
        if (poll(&readable, 1, 100) <= 0) continue;
        char chunk[4096];
        ssize_t count = read(from_program[0], chunk, sizeof chunk);
        if (count <= 0) break;
        output.append(chunk, static_cast<std::size_t>(count));
        for (; answered < occurrences(output, prompt); ++answered) {
            ASSERT_EQ(write(to_program[1], "k", 1), 1);
        }
    }
    EXPECT_EQ(answered, 4) << "a prompt did not reach the pipe before its pause read";
    close(to_program[1]);  // ends a program still waiting, too
    int status = read_to_end_and_wait(from_program[0], child, output);
    reference_outcome expected = reference_rolls({1, 6, no_operator, 0, 40}, 1, "1d6");
    EXPECT_EQ(output, expected_banner(name) + expected.text);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (expected.last_result & 0xFF));
}

// Input that has ended stays ended: a file that grows after a pause found
// its end (a log being written, say) must not have its new bytes taken by
// later pauses, which would take them from whoever reads the file next.
TEST(Program, InputThatHasEndedIsNeverReadAgain) {
    char path[] = "/tmp/dieroll-growing-XXXXXX";
    int input = mkstemp(path);
    ASSERT_GE(input, 0);
    int from_program[2];
    ASSERT_EQ(pipe(from_program), 0);
    pid_t child = fork();
    if (child == 0) {
        dup2(input, STDIN_FILENO);
        dup2(from_program[1], STDOUT_FILENO);
        for (int fd : {input, from_program[0], from_program[1]}) close(fd);
        for (const std::string& entry : fixed_clock(1)) putenv(strdup(entry.c_str()));
        std::string program = program_path();
        execl(program.c_str(), program.c_str(), "1d6", "30000", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(from_program[1]);
    // The first pause finds the file empty. The file grows only once the
    // unread pipe holds more than the output up to that pause and a whole
    // buffer after it, which the program cannot get beyond before the end
    // of its run (a megabyte) while nobody reads.
    const int past_the_first_pause = fcntl(from_program[0], F_GETPIPE_SZ) / 2 + 1;
    const std::time_t deadline = std::time(nullptr) + 60;  // only a guard against a hang
    for (int waiting = 0; waiting < past_the_first_pause && std::time(nullptr) < deadline;) {
        ASSERT_EQ(ioctl(from_program[0], FIONREAD, &waiting), 0);
        usleep(1000);
    }
    int appender = open(path, O_WRONLY | O_APPEND);
    ASSERT_GE(appender, 0);
    ASSERT_EQ(write(appender, "keys for someone else", 21), 21);
    close(appender);
    std::string output;
    int status = read_to_end_and_wait(from_program[0], child, output);
    EXPECT_EQ(lseek(input, 0, SEEK_CUR), 0) << "bytes taken from input that had already ended";
    close(input);
    unlink(path);
    reference_outcome expected = reference_rolls({1, 6, no_operator, 0, 30000}, 1, "1d6");
    EXPECT_TRUE(output == expected_banner(name) + expected.text) << "the bytes differ from the reference";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (expected.last_result & 0xFF));
}

}  // namespace

/*
 * Checks how the program reads its command line, from the name it goes by to its exit status. Two
 * tests call the name finder and the count reader directly on tables of cases; the rest run the
 * whole program on the fake platform and compare its output, status and error text with screens
 * and rolls built beside it. The fake's state is shared by the tests, so the order matters: reset
 * it, set the clock, key answers or output limit, then run. The reference rolls match only when
 * their seed is the one the clock gave the program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_settings.h"
#include "command_line.h"
#include "command_line_cases.h"
#include "expected_screens.h"
#include "fake_platform.h"
#include "reference_report.h"

namespace {

// The full name is what follows the last separator, and may be empty. The short name stops at the
// first dot after the name's first character, so a leading dot is kept: ".dieroll.sh" gives
// ".dieroll", "dieroll.tar.gz" gives "dieroll", and "." stays ".".
TEST(FindProgramName, TakesTheLastPathComponentAndItsFirstDot) {
    const char* const linux_separators = "/\\";
    const char* const windows_separators = "/\\:";  // a drive letter ends the directory part too
    struct name_case {
        const char* separators;
        const char* start_path;
        const char* full_name;
        const char* short_name;
    };
    const name_case cases[] = {
        {linux_separators, "C:\\UTIL\\PROG.EXE", "PROG.EXE", "PROG"},
        {linux_separators, "C:\\OLD.BIN\\PROG.EXE", "PROG.EXE", "PROG"},
        {linux_separators, "./dieroll", "dieroll", "dieroll"},
        {linux_separators, "/home/u/.local/bin/dieroll", "dieroll", "dieroll"},
        {linux_separators, "dieroll", "dieroll", "dieroll"},
        {linux_separators, "dieroll.tar.gz", "dieroll.tar.gz", "dieroll"},
        {linux_separators, "/opt/.dieroll", ".dieroll", ".dieroll"},
        {linux_separators, "/opt/.dieroll.sh", ".dieroll.sh", ".dieroll"},
        {linux_separators, "mixed\\dir/name.x", "name.x", "name"},
        {linux_separators, "/trailing/", "", ""},
        {linux_separators, "a.", "a.", "a"},
        {linux_separators, ".", ".", "."},
        {linux_separators, "", "", ""},
        {linux_separators, "C:dieroll.exe", "C:dieroll.exe", "C:dieroll"},  // ':' is a name character
        {windows_separators, "Z:\\GAMES\\DIEROLL.EXE", "DIEROLL.EXE", "DIEROLL"},
        {windows_separators, "C:dieroll.exe", "dieroll.exe", "dieroll"},
        {windows_separators, "C:\\OLD.BIN\\PROG.EXE", "PROG.EXE", "PROG"},
        {windows_separators, "D:", "", ""},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.start_path);
        fake::reset();
        // The separators reach find_program_name through the platform's state, not as an argument,
        // so each row has to set them before the call.
        fake::state().directory_separators = c.separators;
        program_name name = find_program_name(c.start_path);
        // A name is a start and a length, so the comparison takes just that many characters and
        // relies on no terminator: the "PROG" of "PROG.EXE" ends at a dot.
        EXPECT_EQ(std::string(name.full_name.start, name.full_name.length), c.full_name);
        EXPECT_EQ(std::string(name.short_name.start, name.short_name.length), c.short_name);
    }
}

// Leading white space, one sign at most, then digits up to the first other character. No digits
// count as 0 and still fit, so "+-5" is 0. The range is that of 16 bits, and the large rows catch
// a value that wraps: 65546 is 65536 + 10 and 4294967306 is 2^32 + 10, so either would pass for 10
// if cut to its low 16 bits.
TEST(ReadRollCount, ReadsSpacesSignAndDigits) {
    struct count_case {
        const char* text;
        // Where this is false, the count of the row is a filler and is not compared.
        bool fits;
        int count;
    };
    const count_case cases[] = {
        {"5", true, 5},
        {"+5", true, 5},
        {"5x", true, 5},
        {" \t\n\v\f\r5", true, 5},
        {"-3", true, -3},
        {"0", true, 0},
        {"x", true, 0},
        {"", true, 0},
        {"-", true, 0},
        {"+-5", true, 0},
        {"- 5", true, 0},
        {"32767", true, 32767},
        {"-32768", true, -32768},
        {"32766", true, 32766},
        {"-32767", true, -32767},
        {"0000000000000000000000000012", true, 12},
        {"32768", false, 0},
        {"-32769", false, 0},
        {"65536", false, 0},
        {"65546", false, 0},
        {"99999999999999999999999999", false, 0},
        {"4294967306", false, 0},
    };
    for (const count_case& c : cases) {
        SCOPED_TRACE(std::string("count: \"") + c.text + "\"");
        // No row expects 99, so a reader that reports success without storing a count fails the
        // test.
        std::int16_t count = 99;
        ASSERT_EQ(read_roll_count(c.text, count), c.fits);
        if (c.fits) {
            EXPECT_EQ(count, c.count);
        }
    }
}

// Gives each test a freshly reset platform. A test that changes the state for several runs resets
// it again between them.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
};

TEST_F(RunTest, UsageScreenShowsTheShortNameOnlyOnTheSyntaxLine) {
    fake::run_outcome outcome = fake::run_with_start_path({"C:\\UTIL\\PROG.EXE"});
    EXPECT_EQ(outcome.output, expected_usage("PROG.EXE", "PROG"));
    EXPECT_NE(outcome.output.find("Syntax: PROG <dice>"), std::string::npos);
    EXPECT_EQ(outcome.status, 255);
}

// Covers both ways of having no name: an empty start path, and no argument strings at all.
TEST_F(RunTest, WithoutAStartPathTheProgramGoesByItsOwnName) {
    EXPECT_EQ(fake::run_with_start_path({""}).output, expected_usage(own_program_name, "dieroll"));
    fake::run_outcome outcome = fake::run_with_start_path({});
    EXPECT_EQ(outcome.output, expected_usage(own_program_name, "dieroll"));
    EXPECT_EQ(outcome.status, 255);
}

TEST_F(RunTest, PrintsBannerThenEveryRollAndExitsWithTheLastResult) {
    fake::state().clock = 1;
    fake::run_outcome outcome = fake::run({"3d6+2", "4", "ignored"});
    roll_request request{3, 6, '+', 2, 4};
    reference_outcome expected = reference_rolls(request, 1, "3d6+2");
    EXPECT_EQ(outcome.output, expected_banner("dieroll") + expected.text);
    // The exit status keeps the low eight bits of the last result. Here the mask changes nothing,
    // as 3d6+2 is at most 20.
    EXPECT_EQ(outcome.status, expected.last_result & 0xFF);
}

TEST_F(RunTest, SeedsWithTheLowSixteenBitsOfTheClock) {
    fake::state().clock = 65536LL * 7 + 1;  // rolls as a clock of 1 does
    fake::run_outcome outcome = fake::run({"3d6"});
    // Written out rather than taken from the reference, so the exact layout and the rolls of seed
    // 1 are pinned down: 5 + 5 + 3 = 13.
    EXPECT_EQ(outcome.output, expected_banner("dieroll") + "\nRolling: 5 5 3 \n3d6 result  1: 13\n\r");
    EXPECT_EQ(outcome.status, 13);
}

// A negative count is valid, not a usage error: no roll runs, and the result of no roll, 0,
// becomes the status.
TEST_F(RunTest, NegativeCountPrintsOnlyTheBanner) {
    for (const char* count : {"-1", "-32768"}) {
        fake::run_outcome outcome = fake::run({"3d6", count});
        EXPECT_EQ(outcome.output, expected_banner("dieroll"));
        EXPECT_EQ(outcome.status, 0);
    }
}

TEST_F(RunTest, EndsEveryRowOfTheTableAsItSays) {
    const std::string usage = expected_usage("dieroll", "dieroll");
    for (const command_line_case& c : command_line_cases()) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        // Starts each row afresh, so that the pauses counted below belong to this row alone.
        fake::reset();
        fake::run_outcome outcome = fake::run(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        if (c.shows_usage) {
            EXPECT_EQ(outcome.output, usage);
            EXPECT_EQ(fake::state().pause_positions.size(), 0u);
        } else {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(outcome.output.rfind(expected_banner("dieroll"), 0), 0u) << "rolls after the banner";
        }
    }
}

TEST_F(RunTest, ParsesLongExpressionsButPrintsThemAsTyped) {
    fake::run_outcome outcome = fake::run({"0001000d0001000+1"});  // 17 characters
    EXPECT_NE(outcome.output.find("\n0001000d0001000+1 result  1: "), std::string::npos);
    std::string eighteen = "0001000d0001000+01";
    EXPECT_NE(fake::run({eighteen}).output.find("\n" + eighteen + " result  1: "), std::string::npos);
}

TEST_F(RunTest, CtrlCAtAPauseEndsTheRunAsTheSystemsBreakDoes) {
    fake::state().answers = {key_wait::key, key_wait::interrupted};
    fake::run_outcome outcome = fake::run({"1d6", "100"});
    // The second pause, the interrupted one, comes after roll 20. That number depends on the lines
    // each roll prints, so a change of layout moves it, and the 19 and 21 of the next test with
    // it. The seed 1 relies on the clock that the reset leaves.
    std::string expected = expected_banner("dieroll") + reference_rolls({1, 6, no_operator, 0, 20}, 1, "1d6").text;
    EXPECT_EQ(outcome.output, expected + "^C\n") << "everything printed stays, nothing more is rolled";
    EXPECT_EQ(outcome.status, 0);
}

// Where the system does not break on Ctrl-C itself, a waiting Ctrl-C ends
// the run between pauses as at one, with the keyboard as the input and
// with a file or NUL: the keyboard is there all the same.
TEST_F(RunTest, CtrlCWaitingBetweenPausesEndsTheRun) {
    fake::state().input_terminal = true;
    fake::state().terminal = true;
    // Looked for after every roll that does not pause (a pause reads its key
    // itself): the 19th look is after roll 21, past two pauses.
    fake::state().break_at_check = 19;
    fake::run_outcome outcome = fake::run({"1d6", "100"});
    std::string expected = expected_banner("dieroll") + reference_rolls({1, 6, no_operator, 0, 21}, 1, "1d6").text;
    EXPECT_EQ(outcome.output, expected + "^C\n");
    EXPECT_EQ(outcome.status, 0);

    fake::reset();
    // The first look comes after roll 1, so one roll is printed before the break.
    fake::state().break_at_check = 1;
    outcome = fake::run({"1d6", "100"});
    EXPECT_EQ(outcome.output,
              expected_banner("dieroll") + reference_rolls({1, 6, no_operator, 0, 1}, 1, "1d6").text + "^C\n")
        << "a Ctrl-C at the keyboard did not end a run whose input is a script";
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(RunTest, KeepsRollingAndStatusWhenOutputFails) {
    fake::state().output_capacity = 100;
    fake::run_outcome outcome = fake::run({"1d1+41", "500"});
    // A die of one side makes each roll 1 + 41 = 42 whatever the seed.
    EXPECT_EQ(outcome.status, 42);
    EXPECT_TRUE(outcome.output.empty()) << "a refused write is not retried piecemeal";
    EXPECT_EQ(fake::state().pause_positions.size(), 0u) << "waited for a key at a prompt nobody could see";
    EXPECT_EQ(outcome.errors, "dieroll: cannot write the rolls: No space left on device\n");
}

// The errors are compared whole, so a message given twice fails too. It names the program by its
// short name and says which output was lost, the rolls or the usage screen.
TEST_F(RunTest, SaysOnceOnStandardErrorWhatOutputWasLost) {
    struct lost_case {
        std::vector<std::string> argv;
        std::size_t capacity;
        int status;
        const char* errors;
    };
    const lost_case cases[] = {
        // Output that fails at the last flush, and output that worked.
        {{"/usr/games/roll.sh", "1d1+6"}, 10, 7, "roll: cannot write the rolls: No space left on device\n"},
        {{"dieroll", "1d1+6"}, 1000, 7, ""},
        {{"C:\\GAMES\\DIEROLL.COM", "1d6/0"},
         0,
         255,
         "DIEROLL: cannot write the usage screen: No space left on device\n"},
        {{"dieroll", "1d6/0"}, 10000, 255, ""},
        // No name to go by in the path: the program's own.
        {{"/usr/games/", "1d1"}, 0, 1, "dieroll: cannot write the rolls: No space left on device\n"},
    };
    for (const lost_case& c : cases) {
        SCOPED_TRACE(c.argv[0] + " " + c.argv[1]);
        fake::reset();
        fake::state().output_capacity = c.capacity;
        // Each row's first string is the start path itself, which fake::run does not take.
        fake::run_outcome outcome = fake::run_with_start_path(c.argv);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.errors, c.errors);
    }

    // Ctrl-C ends a run whose output has failed: said all the same.
    fake::reset();
    fake::state().output_capacity = 0;
    fake::state().input_terminal = true;
    fake::state().break_at_check = 3;
    fake::run_outcome outcome = fake::run({"1d1", "100"});
    // The break sets this status: a 1d1 run that finished would end with 1.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "dieroll: cannot write the rolls: No space left on device\n");
}

}  // namespace

/*
 * Checks the number printing, the random sequence, the roll report and its pauses in-process, with
 * a fake platform in place of a real console. Most tests hand a request to the fixture's roll(),
 * which seeds the dice, runs roll_all(), flushes, and gives back the text the fake collected. That
 * text is compared with literal strings or with reference_rolls(), the slow snprintf model. The
 * fake's state is shared, so a test that makes several runs resets it before each one, and sets
 * terminal flags before starting output and pauses again.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>

#include "decimal_text.h"
#include "expected_screens.h"
#include "fake_platform.h"
#include "output.h"
#include "pause.h"
#include "platform/console_key.h"
#include "random_source.h"
#include "reference_report.h"
#include "rolls.h"

namespace {

// Every length of number and each side of every way the text is made: a
// pair of digits, 16 bits, ten-thousands once and twice, and the sign.
TEST(DecimalText, MatchesPrintfOnEachSideOfEveryStep) {
    // 655359999 / 10000 is 65535 and 655360000 / 10000 is 65536, so this pair stands on either
    // side of the quotient outgrowing 16 bits. 100010001 splits into 1, 0001 and 0001, which comes
    // out wrong if a lower group loses its leading zeros.
    const std::int32_t values[] = {
        0,     1,      9,      10,         99,        100,       999,        1000,       9999,      10000,
        65535, 65536,  99999,  100000,     655359999, 655360000, 999999999,  1000000000, INT32_MAX, -1,
        -10,   -65535, -65536, -655360000, INT32_MIN, 123456789, -987654321, 2000000007, 100010001, 1000000};
    for (std::int32_t value : values) {
        char printed[16] = {};
        char expected[16];
        std::snprintf(expected, sizeof expected, "%" PRId32, value);
        // The printers return a length, which bounds the string, so no terminating zero is needed.
        // The order in which the two arguments are evaluated does not matter: the first is only an
        // address, and the characters are read after both are done.
        EXPECT_EQ(std::string(printed, print_decimal(printed, value)), expected);
        // print_small() takes an unsigned 16-bit value; anything outside this range would be
        // changed by the cast and could not match.
        if (value >= 0 && value <= 0xFFFF) {
            EXPECT_EQ(std::string(printed, print_small(printed, static_cast<std::uint16_t>(value))), expected);
        }
    }
}

TEST(RandomSource, FollowsItsSequenceFromASeed) {
    seed_random(1);
    EXPECT_EQ(next_random(), 346);
    EXPECT_EQ(next_random(), 130);
    seed_random(0);
    // Seed 0 steps to state 1, which is where seed_random(1) starts, so the next value is the 346
    // that opened that sequence.
    EXPECT_EQ(next_random(), 0);  // state 1
    EXPECT_EQ(next_random(), 346);
    // Only bits 16 to 30 of the state come out, never bit 31.
    seed_random(0xFFFF);
    // Fifteen bits give 0 to 32767. A set bit 31 would show as a value above that or below zero,
    // depending on how it was shifted.
    for (int i = 0; i < 100000; ++i) {
        int value = next_random();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

class RollOnceTest : public ::testing::Test {
protected:
    // The fake is reset first so that output and pauses start from its default console. A test
    // that changes the terminal flags afterwards has to call both start functions again.
    void SetUp() override {
        fake::reset();
        start_output("dieroll");
        start_pauses();
    }

    // Rolls a run of `rolls` from `seed` and gives everything printed.
    std::string roll(const roll_request& request, std::uint16_t seed, const char* expression,
                     std::int32_t* last_result = nullptr, face_lookup lookup = face_lookup::where_it_pays) {
        // Pauses start afresh so that input which ended in an earlier run does not silence this
        // one.
        start_pauses();
        seed_random(seed);
        std::int32_t result = roll_all(request, expression, lookup);
        // Redirected output stays in the buffer until it is full, so without this flush a short
        // run would appear to have printed nothing.
        flush_output();
        if (last_result) *last_result = result;
        // This is the whole text since the last fake::reset(); a second run without a reset would
        // come back with the first one's text in front.
        return fake::state().output;
    }
};

TEST_F(RollOnceTest, PrintsFacesAndResultLine) {
    struct roll_case {
        roll_request request;
        const char* expression;
        const char* printed;
        std::int32_t result;
    };
    // The expression is printed as given, so 3D6/2 keeps its capital. Seed 1 rolls 5 + 5 + 3 = 13,
    // from which 13 / 2 = 6.5 is rounded up to 7 and 13 % 4 leaves 1. With no dice the sum is 0
    // and only the modifier counts.
    const roll_case cases[] = {
        {{3, 6, no_operator, 0, 1}, "3d6", "\nRolling: 5 5 3 \n3d6 result  1: 13\n\r", 13},
        {{3, 6, '+', 2, 1}, "3d6+2", "\nRolling: 5 5 3 \n3d6+2 result  1: 15\n\r", 15},
        {{3, 6, '/', 2, 1}, "3D6/2", "\nRolling: 5 5 3 \n3D6/2 result  1: 7\n\r", 7},
        {{3, 6, '%', 4, 1}, "3d6%4", "\nRolling: 5 5 3 \n3d6%4 result  1: 1\n\r", 1},
        {{0, 6, '+', 3, 1}, "d6+3", "\nRolling: \nd6+3 result  1: 3\n\r", 3},
        {{1, 6, '-', 1000, 1}, "1d6-1000", "\nRolling: 5 \n1d6-1000 result  1: -995\n\r", -995},
    };
    for (const roll_case& c : cases) {
        SCOPED_TRACE(c.expression);
        fake::reset();
        std::int32_t result = 0;
        EXPECT_EQ(roll(c.request, 1, c.expression, &result), c.printed);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(RollOnceTest, AppliesEachOperatorToTheSum) {
    // One-sided dice make the sum equal the number of dice.
    struct operator_case {
        int dice;
        char operator_char;
        int modifier;
        std::int32_t result;
    };
    // Division rounds to the nearest whole number, halves upward: 7 / 2 gives 4, 5 / 3 gives 2 and
    // 1 / 3 gives 0. X and * both multiply.
    const operator_case cases[] = {
        {7, no_operator, 0, 7}, {7, '+', 5, 12}, {7, '-', 10, -3}, {7, '*', 3, 21},   {7, 'X', 3, 21},
        {7, '*', 0, 0},         {7, '/', 2, 4},  {5, '/', 3, 2},   {1, '/', 3, 0},    {3, '/', 2, 2},
        {1000, '/', 1, 1000},   {7, '%', 4, 3},  {8, '%', 4, 0},   {3, '%', 1000, 3}, {1000, '*', 1000, 1000000},
    };
    for (const operator_case& c : cases) {
        // A zero operator character is shown as an underscore, which keeps a NUL out of the trace
        // message.
        SCOPED_TRACE(std::string(1, c.operator_char ? c.operator_char : '_') + std::to_string(c.modifier));
        fake::reset();
        std::int32_t result = 0;
        roll({static_cast<std::int16_t>(c.dice), 1, c.operator_char, static_cast<std::int16_t>(c.modifier), 1}, 9, "x",
             &result);
        EXPECT_EQ(result, c.result);
    }
    // The largest possible result is 1000 * 1000 * 1000 = 1000000000, which still fits in 32 bits.
    // The sum depends on the random sequence, so the expected value comes from the model; its
    // expression can be empty because only the number is compared.
    fake::reset();
    std::int32_t largest = 0;
    std::string printed = roll({1000, 1000, '*', 1000, 1}, 1, "1000d1000*1000", &largest);
    EXPECT_EQ(largest, reference_rolls({1000, 1000, '*', 1000, 1}, 1, "").last_result);
}

TEST_F(RollOnceTest, PutsTenFacesOnALineAndCountsEachLine) {
    struct layout_case {
        int dice;
        std::int16_t lines_per_roll;
    };
    // A roll takes one line per ten faces begun, at least one, plus the result line: 10 dice give
    // 2, 11 give 3. The 1000 dice print 101 lines without a prompt in between, since the count is
    // looked at only after a whole roll.
    for (layout_case c : {layout_case{0, 2}, {10, 2}, {11, 3}, {20, 3}, {21, 4}, {1000, 101}}) {
        SCOPED_TRACE(c.dice);
        fake::reset();
        std::string printed = roll({static_cast<std::int16_t>(c.dice), 1, no_operator, 0, 1}, 1, "e");
        EXPECT_EQ(counted_lines(c.dice), c.lines_per_roll);
        std::string faces;
        for (int k = 0; k < c.dice; ++k) {
            // The break comes before the eleventh face, not after the tenth, so 10 or 20 dice
            // leave no empty continuation line.
            faces += (k != 0 && k % 10 == 0) ? "\n\r         1 " : "1 ";
        }
        std::string expected = "\nRolling: " + faces + "\ne result  1: " + std::to_string(c.dice) + "\n\r";
        if (c.lines_per_roll % 20 == 0) expected += "\nPress any key...";
        EXPECT_EQ(printed, expected);
    }
}

TEST_F(RollOnceTest, PausesAtEveryMultipleOfTwentyLines) {
    struct rhythm_case {
        int dice;
        int rolls;
        std::vector<int> paused_after;  // roll numbers
    };
    // A pause falls where rolls times lines per roll is a multiple of 20. With 11 dice, 3 lines a
    // roll first reach one at 60, after roll 20; with 45 dice, 6 lines a roll reach 60 after roll
    // 10.
    const rhythm_case cases[] = {
        {1, 9, {}}, {1, 10, {10}}, {1, 25, {10, 20}}, {11, 40, {20, 40}}, {25, 5, {5}}, {35, 8, {4, 8}}, {45, 10, {10}},
    };
    for (const rhythm_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dice) + " dice, " + std::to_string(c.rolls) + " rolls");
        fake::reset();
        std::string printed =
            roll({static_cast<std::int16_t>(c.dice), 6, no_operator, 0, static_cast<std::int16_t>(c.rolls)}, 3, "r");
        std::vector<int> paused_after;
        for (std::size_t position : fake::state().pause_positions) {
            // The roll just finished is the number of result lines so far.
            int results = 0;
            // When nothing more is found, find() gives npos, the largest size value, which is not
            // below the position and so ends the loop.
            for (std::size_t at = printed.find(" result "); at < position; at = printed.find(" result ", at + 1)) {
                ++results;
            }
            paused_after.push_back(results);
            const std::string prompt = "\nPress any key...";
            // The prompt must end exactly where the output stood when the key was waited for,
            // which shows it was written out before the read.
            EXPECT_EQ(printed.compare(position - prompt.size(), prompt.size(), prompt), 0);
        }
        EXPECT_EQ(paused_after, c.paused_after);
    }
}

// The line count is a signed 16-bit number. At two lines a roll it reaches 32768 on roll 16384 and
// becomes -32768, which is no multiple of 20. Roll 16388 brings it to -32760, which is one, and
// roll 16398 to -32740.
TEST_F(RollOnceTest, PausesFallOnRollsEndingInEightOnceTheCountHasWrapped) {
    roll_request request{1, 6, no_operator, 0, 16400};
    roll(request, 5, "w");
    EXPECT_EQ(fake::state().pause_positions.size(), 1638u + 2);  // 10, 20, ... 16380, then 16388 and 16398
}

TEST_F(RollOnceTest, WaitsOnlyWhereThePromptCanBeSeenOrAScriptAnswers) {
    struct console_case {
        bool input_terminal;
        bool output_terminal;
        bool waits;
    };
    const console_case cases[] = {
        {false, false, true},  // a script or a pipe answers with a byte
        {false, true, true},
        {true, true, true},    // a person at a console
        {true, false, false},  // the prompt went to a file or a pipe
    };
    std::string first_printed;
    for (const console_case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "input terminal " << c.input_terminal << ", output terminal " << c.output_terminal);
        fake::reset();
        fake::state().input_terminal = c.input_terminal;
        fake::state().terminal = c.output_terminal;
        // SetUp() started the output with the default flags, so it is started again now that this
        // case's flags are set.
        start_output("dieroll");
        start_pauses();
        std::string printed = roll({1, 6, no_operator, 0, 10}, 1, "1d6");
        EXPECT_EQ(fake::state().pause_positions.size(), c.waits ? 1u : 0u);
        // The prompt is 16 characters long; the size test comes first because a shorter text would
        // make the subtraction wrap and substr() throw.
        EXPECT_TRUE(printed.size() > 16 && printed.substr(printed.size() - 16) == "Press any key...")
            << "the prompt is printed all the same";
        if (first_printed.empty()) first_printed = printed;
        EXPECT_EQ(printed, first_printed);
    }
}

TEST_F(RollOnceTest, InputAtItsEndIsNotReadAgainAndTheBytesStayTheSame) {
    // 40 rolls, four prompts: the second read finds the input ended.
    fake::state().answers = {key_wait::key, key_wait::input_ended};
    std::string printed = roll({1, 6, no_operator, 0, 40}, 1, "1d6");
    EXPECT_EQ(printed, reference_rolls({1, 6, no_operator, 0, 40}, 1, "1d6").text);
    ASSERT_EQ(fake::state().pause_positions.size(), 2u) << "read again after the input had ended";
    // Each read came after its prompt had been written out.
    for (std::size_t position : fake::state().pause_positions) {
        EXPECT_EQ(printed.substr(0, position).substr(position - 16), "Press any key...");
    }
}

TEST(ConsoleKey, PrefixAndScanCodeAreOneKeyAndCtrlCInterrupts) {
    struct key_case {
        std::vector<int> codes;
        bool e0_is_prefix;
        key_wait outcome;
        std::size_t codes_read;
    };
    // The trailing 'x' stands for the next key and must stay unread. A 0 always takes the
    // following code with it, 0xE0 does so only when the flag says it is a prefix, and 3
    // interrupts only as the first code.
    const key_case cases[] = {
        {{'k', 'x'}, true, key_wait::key, 1},        {{0, 59, 'x'}, false, key_wait::key, 2},  // F1
        {{0, 3, 'x'}, false, key_wait::key, 2},      // Ctrl-2 sends 0, 3: not Ctrl-C
        {{0xE0, 72, 'x'}, true, key_wait::key, 2},   // grey arrow up
        {{0xE0, 'x'}, false, key_wait::key, 1},      // a character on DOS
        {{3, 'x'}, true, key_wait::interrupted, 1},  // Ctrl-C
        {{3, 'x'}, false, key_wait::interrupted, 1},
    };
    // Static variables can be used in the lambda without a capture, so it still converts to a
    // plain function pointer.
    static const std::vector<int>* codes = nullptr;
    static std::size_t read = 0;
    for (const key_case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.codes));
        codes = &c.codes;
        read = 0;
        key_wait outcome = read_console_key([] { return (*codes)[read++]; }, c.e0_is_prefix);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(read, c.codes_read);
    }
}

// The width of two is a minimum: 7 gets a space in front, while 100 and 123 simply take a third
// column.
TEST_F(RollOnceTest, RightAlignsTheRollNumberInTwoColumns) {
    std::string printed = roll({0, 6, no_operator, 0, 123}, 1, "d6");
    EXPECT_NE(printed.find("\nd6 result  7: 0\n\r"), std::string::npos);
    EXPECT_NE(printed.find("\nd6 result 99: 0\n\r"), std::string::npos);
    EXPECT_NE(printed.find("\nd6 result 100: 0\n\r"), std::string::npos);
    EXPECT_NE(printed.find("\nd6 result 123: 0\n\r"), std::string::npos);
}

// A roll goes to a terminal as the next begins; the last goes out as the
// run ends, which flushes it.
TEST_F(RollOnceTest, FlushesEachRollAsTheNextBeginsOnlyWhenWatched) {
    fake::state().terminal = true;
    start_output("dieroll");
    start_pauses();
    seed_random(1);
    // Called directly because roll() would flush at the end and hide that the second roll is still
    // in the buffer.
    roll_all({3, 6, no_operator, 0, 2}, "3d6", face_lookup::where_it_pays);
    EXPECT_EQ(fake::state().output, "\nRolling: 5 5 3 \n3d6 result  1: 13\n\r");
    finish_output("the rolls");
    EXPECT_EQ(fake::state().output.rfind("\nRolling: ", 0), 0u);
    EXPECT_NE(fake::state().output.find(" 2: "), std::string::npos) << "the last roll, at the run's end";

    fake::reset();
    start_output("dieroll");
    start_pauses();
    roll_all({3, 6, no_operator, 0, 2}, "3d6", face_lookup::where_it_pays);
    EXPECT_EQ(fake::state().output, "") << "redirected output waits for a full buffer";
}

// The fast report against the snprintf model, byte for byte.
TEST_F(RollOnceTest, MatchesTheReferenceFormatterOnRandomRequests) {
    // The fixed seed makes a failing trial come up again on the next run with the same standard
    // library.
    std::mt19937 generator(20261222);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(generator); };
    for (int trial = 0; trial < 3000; ++trial) {
        roll_request request;
        // One trial in seven has up to 1000 dice but at most 3 rolls; the others have few dice and
        // up to 130 rolls, enough to reach prompts.
        request.dice = static_cast<std::int16_t>(trial % 7 == 0 ? pick(0, 1000) : pick(0, 25));
        request.sides = static_cast<std::int16_t>(pick(1, 1000));
        // Index 0 picks the NUL, which means no operator. The character after \0 must not be an
        // octal digit, or it would become part of the escape.
        request.operator_char = "\0X+-*/%"[pick(0, 6)];
        // The lower bound is a comparison used as a number: 1 for / and %, so that a divisor is
        // never zero, and 0 for the other operators.
        request.modifier =
            static_cast<std::int16_t>(pick(request.operator_char == '/' || request.operator_char == '%', 1000));
        request.rolls = static_cast<std::int16_t>(trial % 7 == 0 ? pick(1, 3) : pick(1, 130));
        auto seed = static_cast<std::uint16_t>(pick(0, 65535));
        std::string expression = "e" + std::to_string(trial);
        SCOPED_TRACE(::testing::Message()
                     << request.dice << "D" << request.sides << " op " << int(request.operator_char) << " mod "
                     << request.modifier << " x" << request.rolls << " seed " << seed);
        fake::reset();
        std::int32_t result = 0;
        std::string printed = roll(request, seed, expression.c_str(), &result);
        reference_outcome expected = reference_rolls(request, seed, expression);
        ASSERT_EQ(printed, expected.text);
        ASSERT_EQ(result, expected.last_result);
        ASSERT_EQ(fake::state().pause_positions.size(), static_cast<std::size_t>(expected.pauses));
    }
}

// Runs that roll more dice than the random source has values look their
// faces up in a table, where the build has room for one: the same bytes
// either way, and those of the reference, for shapes that fill a line and
// shapes that do not, every operator and negative results.
TEST_F(RollOnceTest, LooksUpFacesOnlyAsAFasterWayToTheSameBytes) {
    struct run_case {
        const char* expression;
        roll_request request;
    };
    // Each row rolls more than the 32768 values of the random source, 1000 * 40 = 40000 in the
    // first and 3 * 11000 = 33000 in the third. A row with fewer dice would not reach the table.
    const run_case cases[] = {
        {"1000d1000", {1000, 1000, no_operator, 0, 40}},
        {"1000D7-1000", {1000, 7, '-', 1000, 33}},
        {"3d6+2", {3, 6, '+', 2, 11000}},
        {"11d6x3", {11, 6, 'X', 3, 3000}},
        {"25d1000/7", {25, 1000, '/', 7, 1400}},
        {"999d1%4", {999, 1, '%', 4, 40}},
        {"37D512*2", {37, 512, '*', 2, 900}},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.expression);
        reference_outcome expected = reference_rolls(c.request, 1, c.expression);
        for (face_lookup lookup : {face_lookup::where_it_pays, face_lookup::never}) {
            fake::reset();
            start_output("dieroll");
            start_pauses();
            std::int32_t result = 0;
            // Comparing inside ASSERT_TRUE keeps a failure from printing both very long texts.
            ASSERT_TRUE(roll(c.request, 1, c.expression, &result, lookup) == expected.text)
                << (lookup == face_lookup::never ? "without" : "with") << " the table: the bytes differ";
            EXPECT_EQ(result, expected.last_result);
            EXPECT_EQ(fake::state().pause_positions.size(), static_cast<std::size_t>(expected.pauses));
        }
    }
}

TEST_F(RollOnceTest, MatchesTheReferenceFormatterForEverySideCount) {
    for (int sides = 1; sides <= 1000; ++sides) {
        SCOPED_TRACE(sides);
        roll_request request{1000, static_cast<std::int16_t>(sides), '-', 1000, 1};
        // The largest seed is 1000 * 61 = 61000, which fits in 16 bits, so each side count gets a
        // seed of its own.
        auto seed = static_cast<std::uint16_t>(sides * 61);
        fake::reset();
        ASSERT_EQ(roll(request, seed, "all"), reference_rolls(request, seed, "all").text);
    }
}

}  // namespace

/*
 * Checks parse_expression from three sides: what it accepts and which fields it fills, that a
 * second parse keeps nothing of the first, and what it refuses. Both tables run under
 * SCOPED_TRACE, so a failure names its expression.
 */
#include <gtest/gtest.h>

#include <string>

#include "expression_parser.h"

namespace {

struct accepted_case {
    const char* expression;
    int dice, sides;
    char operator_char;
    int modifier;
};

// A missing number reads as 0, so "D6" has 0 dice and "3D6*" a modifier of 0. Leading zeros do not
// count towards the limit of 1000. Dice and sides may both be 0, as in "D".
TEST(ParseExpression, AcceptsTheNotationAndFillsTheFields) {
    const accepted_case cases[] = {
        {"3D6", 3, 6, no_operator, 0},
        {"3D6X2", 3, 6, 'X', 2},
        {"3D6*2", 3, 6, '*', 2},
        {"1D20+5", 1, 20, '+', 5},
        {"2D8-1", 2, 8, '-', 1},
        {"4D6/3", 4, 6, '/', 3},
        {"4D6%3", 4, 6, '%', 3},
        {"1000D1000*1000", 1000, 1000, '*', 1000},
        {"1000D1000+1000", 1000, 1000, '+', 1000},
        {"0001000D6", 1000, 6, no_operator, 0},
        {"0001000D0001000+1", 1000, 1000, '+', 1},  // longer than 14, still parsed
        {"D6", 0, 6, no_operator, 0},
        {"D6+3", 0, 6, '+', 3},
        {"D", 0, 0, no_operator, 0},
        {"D0", 0, 0, no_operator, 0},
        {"0D0+5", 0, 0, '+', 5},
        {"3D6+", 3, 6, '+', 0},
        {"3D6*", 3, 6, '*', 0},
        {"3D6-", 3, 6, '-', 0},
    };
    for (const accepted_case& c : cases) {
        SCOPED_TRACE(c.expression);
        roll_request request;
        // No expression in the table contains a 7, so a parser that filled in rolls from one would
        // show up.
        request.rolls = 7;
        ASSERT_TRUE(parse_expression(c.expression, request));
        EXPECT_EQ(request.dice, c.dice);
        EXPECT_EQ(request.sides, c.sides);
        EXPECT_EQ(request.operator_char, c.operator_char);
        EXPECT_EQ(request.modifier, c.modifier);
        EXPECT_EQ(request.rolls, 7) << "the parser leaves the roll count alone";
    }
}

TEST(ParseExpression, ClearsFieldsLeftFromAnEarlierParse) {
    roll_request request;
    ASSERT_TRUE(parse_expression("9D9*9", request));
    // "D" gives no numbers and no operator, so the parse itself has to reset what "9D9*9" left.
    ASSERT_TRUE(parse_expression("D", request));
    EXPECT_EQ(request.dice, 0);
    EXPECT_EQ(request.sides, 0);
    EXPECT_EQ(request.operator_char, no_operator);
    EXPECT_EQ(request.modifier, 0);
}

// Zero sides are refused once there are dice ("3D", "2D0"), and a zero or missing divisor is
// refused for / and %, though "3D6*" passes above. Only a capital D is taken, so lower case must
// be converted before the call.
TEST(ParseExpression, RejectsWhatCannotBeRolled) {
    const char* const cases[] = {
        "",
        "3",
        "D6D6",
        "1001D6",
        "6D1001",
        "2D6+1001",
        "3D6/",
        "3D6/0",
        "3D6%",
        "3D6%0",
        "3D6/000",
        "3D6+-2",
        "3D6+2.5",
        "3D6+2X",
        "3D6A",
        "3X6",
        "3D6 ",
        " 3D6",
        "3 D6",
        "3D\t6",
        "3d6",
        "3D6++2",
        "-3D6",
        "+3D6",
        "3D",
        "2D0",
        "1D0+5",
        "1D000",
        "99999999999999999D6",
        "1D99999999999999999",
        "1D6+99999999999999999",
        // Numbers that wrap to a small value in 32 bits: 3, -2^31, 6, 2.
        "4294967299D6",
        "2147483648D6",
        "1D4294967302",
        "3D6+4294967298",
        "000004294967299D6",
        "1D6+1\x80",
        "\xB3\x44\x36",
    };
    for (const char* expression : cases) {
        SCOPED_TRACE(std::string("expression: \"") + expression + "\"");
        roll_request request;
        EXPECT_FALSE(parse_expression(expression, request));
    }
}

}  // namespace

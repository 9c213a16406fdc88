// The DOS program's own helpers, checked on the host: the command-tail
// splitter, and the runtime functions against the host's C library (the
// runtime is compiled here under other names, dos_memcpy and so on).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dos/command_tail.h"

extern "C" {
void* dos_memcpy(void*, const void*, std::size_t);
void* dos_memmove(void*, const void*, std::size_t);
void* dos_memset(void*, int, std::size_t);
int dos_memcmp(const void*, const void*, std::size_t);
void* dos_memchr(const void*, int, std::size_t);
char* dos_strchr(const char*, int);
std::size_t dos_strlen(const char*);
unsigned long long dos_udivdi3(unsigned long long, unsigned long long);
unsigned long long dos_umoddi3(unsigned long long, unsigned long long);
long long dos_divdi3(long long, long long);
long long dos_moddi3(long long, long long);
}

namespace {

std::vector<std::string> split(const std::string& tail, int room = 64) {
    std::vector<char> text(tail.begin(), tail.end());
    text.push_back('#');  // the spare place; must be overwritten or left alone
    std::vector<char*> arguments(static_cast<std::size_t>(room) + 1, nullptr);
    int count = split_command_tail(text.data(), tail.size(), arguments.data(), room);
    return std::vector<std::string>(arguments.begin(), arguments.begin() + count);
}

TEST(DosCommandTail, SplitsAtSpacesAndTabsAndKeepsQuotedPartsWhole) {
    using list = std::vector<std::string>;
    struct tail_case {
        const char* tail;
        list arguments;
    };
    const tail_case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {" 3d6+2 4", {"3d6+2", "4"}},
        {"\t3d6\t\t4  extra ", {"3d6", "4", "extra"}},
        {"3d6", {"3d6"}},
        {"\"3d6 4\"", {"3d6 4"}},
        {" \"\" 4", {"", "4"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"\"unclosed quote", {"unclosed quote"}},
        {"x\"", {"x"}},
        {"1d6>OUT", {"1d6>OUT"}},
    };
    for (const tail_case& c : cases) {
        SCOPED_TRACE(std::string("tail: [") + c.tail + "]");
        EXPECT_EQ(split(c.tail), c.arguments);
    }
    EXPECT_EQ(split("a b c d", 2), (list{"a", "b"})) << "stores no more than it has room for";
}

TEST(DosCommandTail, LongestTailFitsItsBuffer) {
    std::string longest;
    for (int i = 0; i < 63; ++i) longest += "x ";  // 126 characters, 63 arguments
    EXPECT_EQ(split(longest).size(), 63u);
    EXPECT_EQ(split(std::string(126, 'y')), std::vector<std::string>{std::string(126, 'y')});
}

TEST(DosRuntime, BlockFunctionsMatchTheCLibrary) {
    const char sample_bytes[] = "Rolling: 5 5 3 \n\0tail";  // a NUL inside: memchr must not stop there
    const std::string sample(sample_bytes, sizeof sample_bytes - 1);
    for (std::size_t length = 0; length <= sample.size(); ++length) {
        char ours[32] = {}, theirs[32] = {};
        EXPECT_EQ(dos_memcpy(ours, sample.data(), length), ours);
        std::memcpy(theirs, sample.data(), length);
        EXPECT_EQ(std::memcmp(ours, theirs, sizeof ours), 0);
        EXPECT_EQ(dos_memset(ours, 'z', length), ours);
        std::memset(theirs, 'z', length);
        EXPECT_EQ(std::memcmp(ours, theirs, sizeof ours), 0);
        for (int value : {0x35, 0x20, 0, 0x74, 0x71, 0x135}) {  // '5', ' ', NUL, 't', 'q', and '5' + 256
            EXPECT_EQ(dos_memchr(sample.data(), value, length), std::memchr(sample.data(), value, length));
        }
    }
    for (const char* text : {"", "X+-*/%", "3D6"}) {
        EXPECT_EQ(dos_strlen(text), std::strlen(text));
        for (int value : {0x58, 0x25, 0x44, 0, 0x71}) {  // 'X', '%', 'D', NUL, 'q'
            EXPECT_EQ(dos_strchr(text, value), std::strchr(text, value)) << text << " " << value;
        }
    }
    struct compare_case {
        const char* left;
        const char* right;
        std::size_t length;
    };
    for (compare_case c :
         {compare_case{"abc", "abd", 3}, {"abd", "abc", 3}, {"abc", "abd", 2}, {"", "", 0}, {"\x80", "\x01", 1}}) {
        auto sign = [](int value) { return (value > 0) - (value < 0); };
        EXPECT_EQ(sign(dos_memcmp(c.left, c.right, c.length)), sign(std::memcmp(c.left, c.right, c.length)));
    }
    // Overlapping moves, both ways.
    for (int shift : {-3, 3}) {
        char ours[16] = "0123456789", theirs[16] = "0123456789";
        dos_memmove(ours + 3 + shift, ours + 3, 7);
        std::memmove(theirs + 3 + shift, theirs + 3, 7);
        EXPECT_EQ(std::memcmp(ours, theirs, sizeof ours), 0) << shift;
    }
}

TEST(DosRuntime, SixtyFourBitDivisionMatchesTheProcessor) {
    const unsigned long long values[] = {0,
                                         1,
                                         2,
                                         7,
                                         10,
                                         999,
                                         1000,
                                         32767,
                                         65536,
                                         4294967295ull,
                                         4294967296ull,
                                         1000000000000ull,
                                         0x7FFFFFFFFFFFFFFFull,
                                         0x8000000000000000ull,
                                         0xFFFFFFFFFFFFFFFFull};
    for (unsigned long long a : values) {
        for (unsigned long long b : values) {
            if (b == 0) continue;
            SCOPED_TRACE(::testing::Message() << a << " by " << b);
            EXPECT_EQ(dos_udivdi3(a, b), a / b);
            EXPECT_EQ(dos_umoddi3(a, b), a % b);
            auto sa = static_cast<long long>(a), sb = static_cast<long long>(b);
            if (sa == (-0x7FFFFFFFFFFFFFFFll - 1) && sb == -1) continue;  // overflows
            EXPECT_EQ(dos_divdi3(sa, sb), sa / sb);
            EXPECT_EQ(dos_moddi3(sa, sb), sa % sb);
            long long negative_half = -(sa / 2);  // the other sign, never overflowing
            EXPECT_EQ(dos_divdi3(negative_half, sb), negative_half / sb);
            EXPECT_EQ(dos_moddi3(negative_half, sb), negative_half % sb);
        }
    }
}

}  // namespace

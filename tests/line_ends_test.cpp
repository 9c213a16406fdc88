#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "line_ends.h"

namespace {

// The text as write_in_lines gives it, and whether any piece was empty.
template <bool cr_lf>
std::string written_in_lines(const std::string& text, bool& empty_piece) {
    std::string written;
    empty_piece = false;
    write_in_lines<cr_lf>(text.data(), text.size(), [&](const char* bytes, std::size_t count, bool line_end) {
        empty_piece = empty_piece || (count == 0 && !line_end);
        written.append(bytes, count);
        if (line_end) {
            written += "\r\n";
        }
    });
    return written;
}

std::string with_cr_lf(const std::string& text) {
    std::string expected;
    for (char c : text) {
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return expected;
}

// Lines of every length, line feeds first, last, alone and in runs, and the
// program's own "\n\r", against the plain rule; and where the system needs
// no carriage return, the bytes as they are.
TEST(LineEnds, EveryLineFeedTakesACarriageReturnWhereTheSystemWantsOne) {
    std::vector<std::string> texts = {
        "", "x", "\n", "\n\n\n", "\nRolling: ", "ab\ncd", "last\n", "\n\r         ", std::string(5000, '\n')};
    std::uint32_t state = 1;
    for (std::uint32_t text_number = 0; text_number < 40; ++text_number) {
        std::string text;
        const std::size_t length = 1 + text_number * 157u % 4000u;
        while (text.size() < length) {
            state = state * 1103515245u + 12345u;
            text += (state >> 16) % (1u + text_number % 7u) == 0 ? '\n' : 'x';
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        bool empty_piece = false;
        EXPECT_EQ(written_in_lines<true>(text, empty_piece), with_cr_lf(text));
        EXPECT_FALSE(empty_piece) << "a write of nothing at all";
        EXPECT_EQ(written_in_lines<false>(text, empty_piece), text);
        EXPECT_FALSE(empty_piece);
    }
}

}  // namespace

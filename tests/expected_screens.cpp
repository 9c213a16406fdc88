/*
 * Builds the usage screen and the banner a run should print, and counts substrings in its output.
 * Both screens go through the local format helper with names the caller gives, while the credit
 * and notice lines come from author_credit and maker_notice.
 */
#include "expected_screens.h"

#include <cstdio>

#include "build_settings.h"

namespace {

template <typename... Values>
std::string format(const char* pattern, Values... values) {
    // The first snprintf call writes nothing and returns the length. The second may write size() +
    // 1 bytes because a string keeps room for its terminator.
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, pattern, values...)), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, values...);
    return text;
}

}  // namespace

std::string expected_usage(const std::string& full_name, const std::string& short_name) {
    const char* full = full_name.c_str();
    // The operator list is a plain literal joined on, not a pattern, so its lone % must not be
    // doubled.
    return format("             Invalid input to %s!  You must need help!\n\n", full) +
           format("         %s by %s\n", full, author_credit) + format("%s\n%s\n\n", maker_notice[0], maker_notice[1]) +
           format("         %s is based on the \"1d20+5\" standard of most RPGs.\n\n", full) +
           format("Syntax: %s <dice>D<sides>[<operator><modifier>] [<number of rolls>]\n\n", short_name.c_str()) +
           "Numbers up to 1000 may be entered for each parameter.\n"
           "Valid operators are + to add the modifier,\n"
           "                    - to subtract the modifier,\n"
           "                    *, x, or X to multiply the result by the modifier,\n"
           "                    / to divide the result by the modifier,\n"
           "                and % to divide the result by the modifier\n"
           "                      and return the remainder instead of the quotient.\n\n" +
           format("No payment is to be made or accepted for %s under any circumstances.\n\n", full);
}

int occurrences(const std::string& text, const std::string& part) {
    int found = 0;
    // Going on from at + 1 counts overlapping matches: "aa" stands twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

std::string expected_banner(const std::string& full_name) {
    return format("%s by %s\n\r\n", full_name.c_str(), author_credit);
}

// The DOS program's own portable helpers, checked on the host: the command
// tail, the environment's start path, the calendar and the text mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "dos_start/command_tail.h"
#include "dos_start/environment.h"
#include "platform/dos/calendar.h"
#include "platform/dos/writes.h"

namespace {

// Works on a writable copy, since the arguments come back as pointers to text that must end in
// zeros. In a tail such as 3d6, which has no separator after it, the closing zero can only go
// where the '#' stands.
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
    // Quotes group characters but do not end an argument, so a"b c"d is one argument, ab cd. A
    // pair with nothing in it still makes an empty argument, and an unclosed quote runs to the end
    // of the tail.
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
    // The count returned must be the 2 stored, not the 4 words present, because split walks that
    // many pointers.
    EXPECT_EQ(split("a b c d", 2), (list{"a", "b"})) << "stores no more than it has room for";
}

TEST(DosCommandTail, LongestTailFitsItsBuffer) {
    std::string longest;
    // DOS keeps the tail in 127 bytes ending in a carriage return, which leaves 126 characters.
    // One-letter arguments with a space after each are the most that fit, 63, within split's
    // default room of 64.
    for (int i = 0; i < 63; ++i) longest += "x ";  // 126 characters, 63 arguments
    EXPECT_EQ(split(longest).size(), 63u);
    // The other extreme: one argument fills the whole tail, so its closing zero needs the spare
    // place.
    EXPECT_EQ(split(std::string(126, 'y')), std::vector<std::string>{std::string(126, 'y')});
}

// Every day of DOS's calendar, and of the years from 1970 before it.
TEST(DosCalendar, DaysSince1970AgreeWithTheCLibrary) {
    for (unsigned year = 1970; year <= 2107; ++year) {
        for (unsigned month = 1; month <= 12; ++month) {
            for (unsigned day = 1; day <= 31; ++day) {
                // Made anew for each day because timegm rewrites it. The zeroed hours, minutes and
                // seconds make the result midnight, an exact multiple of 86400.
                std::tm calendar{};
                calendar.tm_year = static_cast<int>(year) - 1900;
                calendar.tm_mon = static_cast<int>(month) - 1;
                calendar.tm_mday = static_cast<int>(day);
                const long long seconds = static_cast<long long>(timegm(&calendar));
                if (calendar.tm_mday != static_cast<int>(day)) {
                    continue;  // no such day: timegm moved on to the next month
                }
                // The LL suffix makes the product at least 64 bits wide: the last years of the
                // range pass 2^32 seconds.
                ASSERT_EQ(days_since_1970(year, month, day) * 86400LL, seconds) << year << "-" << month << "-" << day;
            }
        }
    }
}

// The clock read over fake services, whose date may turn between the date
// read and the time read: the seconds are those of one moment, never the
// new day's time on the old date.
TEST(DosCalendar, AClockReadAcrossMidnightTakesTheNewDay) {
    struct clock_case {
        const char* what;
        std::vector<dos_date> dates;  // given in turn
        std::vector<dos_time> times;
        long long expected;
    };
    auto date = [](int year, int month, int day) {
        return dos_date{static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month << 8 | day)};
    };
    auto time = [](int hours, int minutes, int seconds) {
        return dos_time{static_cast<std::uint16_t>(hours << 8 | minutes), static_cast<std::uint16_t>(seconds << 8)};
    };
    const long long day_of_2026_12_24 = days_since_1970(2026, 12, 24) * 86400LL;
    const clock_case cases[] = {
        {"a moment in the day",
         {date(2026, 12, 24), date(2026, 12, 24)},
         {time(13, 45, 7)},
         day_of_2026_12_24 + 13 * 3600LL + 45 * 60LL + 7},
        {"the day turns within a month",
         {date(2026, 12, 24), date(2026, 12, 25)},
         {time(0, 0, 0), time(0, 0, 1)},
         day_of_2026_12_24 + 86400 + 1},
        {"the day turns at the end of a month",
         {date(2026, 11, 30), date(2026, 12, 1)},
         {time(0, 0, 0), time(0, 0, 0)},
         days_since_1970(2026, 12, 1) * 86400LL},
        {"the year turns",
         {date(2026, 12, 31), date(2027, 1, 1)},
         {time(0, 0, 0), time(0, 0, 2)},
         days_since_1970(2027, 1, 1) * 86400LL + 2},
        // Past 2106-02-07 06:28:15 a second count no longer fits 32 bits;
        // DOS's dates go on to 2107.
        {"a moment past 32-bit seconds", {date(2106, 3, 1), date(2106, 3, 1)}, {time(12, 0, 0)}, 4296888000LL},
        {"DOS's last second", {date(2107, 12, 31), date(2107, 12, 31)}, {time(23, 59, 59)}, 4354819199LL},
    };
    for (const clock_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t dates_read = 0, times_read = 0;
        long long seconds = seconds_from_dos_clock([&] { return c.dates[std::min(dates_read++, c.dates.size() - 1)]; },
                                                   [&] { return c.times[std::min(times_read++, c.times.size() - 1)]; });
        EXPECT_EQ(seconds, c.expected);
    }
}

// An environment block as DOS lays it out, read through the same walk as
// the program's.
std::string start_path_of(const std::string& block) {
    char path[256];
    find_start_path_in(
        [&block](std::uint16_t offset) {
            // Past its end the block reads as 0xAA, not zero, so a walk that runs too far finds no
            // terminator there by luck.
            return offset < block.size() ? static_cast<std::uint8_t>(block[offset]) : std::uint8_t{0xAA};
        },
        path, sizeof path);
    // path starts uninitialized, so the walk must write a closing zero even when it finds nothing.
    return path;
}

TEST(DosEnvironment, FindsTheStartPathAfterTheStrings) {
    using namespace std::string_literals;
    struct block_case {
        const char* what;
        std::string block;
        std::string path;
    };
    const block_case cases[] = {
        {"no strings", "\0\1\0C:\\DIEROLL.COM\0"s, "C:\\DIEROLL.COM"},
        {"no strings, and two zeros for their end", "\0\0\1\0C:\\ROLL.COM\0"s, "C:\\ROLL.COM"},
        {"one string", "PATH=Z:\\\0\0\1\0C:\\DIEROLL.COM\0"s, "C:\\DIEROLL.COM"},
        {"several", "COMSPEC=Z:\\COMMAND.COM\0PATH=Z:\\\0BLASTER=A220\0\0\1\0C:\\GAMES\\ROLL.COM\0"s,
         "C:\\GAMES\\ROLL.COM"},
        {"no count word (DOS 2)", "PATH=Z:\\\0\0\0\0C:\\X.COM\0"s, ""},
        {"damaged, no end", std::string(40000, 'x'), ""},
    };
    for (const block_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(start_path_of(c.block), c.path);
    }
    std::string long_path(300, 'p');
    EXPECT_EQ(start_path_of("\0\1\0"s + long_path + "\0"s), std::string(255, 'p')) << "kept within its room";
}

// A full disk: DOS writes fewer bytes than asked and reports no error.
TEST(DosWrites, AShortWriteIsAFailedWrite) {
    EXPECT_TRUE(dos_write_complete(false, 1024, 1024));
    EXPECT_FALSE(dos_write_complete(false, 512, 1024)) << "a short write counted as written";
    EXPECT_FALSE(dos_write_complete(false, 0, 1024));
    EXPECT_FALSE(dos_write_complete(true, 1024, 1024));
}

}  // namespace

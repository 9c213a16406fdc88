// The fuzzers' properties, on their seed corpus, on every input they have
// ever failed on (fuzz/regressions), and on inputs too big for a fuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "run_properties.h"

namespace {

namespace fs = std::filesystem;

using input_check = std::string (*)(const std::uint8_t*, std::size_t);

// An empty string from `check` means the property held; anything else fails the test and is shown
// with the file's path. A folder that does not exist is passed over in silence, so the caller has
// to look at `replayed` to learn whether anything ran. Subfolders are not entered.
void replay_folder(const fs::path& folder, input_check check, int& replayed) {
    if (!fs::is_directory(folder)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "") << entry.path();
        ++replayed;
    }
}

TEST(Properties, HoldOnTheCorpusAndOnEveryRegression) {
    const fs::path fuzz = DIEROLL_FUZZ_DIR;
    int replayed = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        replay_folder(fuzz / kind / "parse_expression", check_parse_input, replayed);
        replay_folder(fuzz / kind / "run", check_run_input, replayed);
    }
    // Since missing folders are skipped without a failure, a wrong DIEROLL_FUZZ_DIR would
    // otherwise pass with nothing checked.
    EXPECT_GT(replayed, 10) << "the seed corpus was not found in " << fuzz;
}

TEST(Properties, HoldForTheGrammarsCornerCases) {
    for (const char* expression : {"", "D", "3D", "0D", "D0+0", "3D6/", "3D6%0000", "1000D1000%1000", "00000000001D1",
                                   "1D6X", "1D6x2", "1D6++", "1D01001", "01000D01000*01000"}) {
        EXPECT_EQ(check_parse_property(expression), "");
    }
}

TEST(Properties, HoldForHugeAndStrangeArguments) {
    const std::string megabyte(1 << 20, 'a');
    const std::string big_expression = std::string(1 << 20, '0') + "1d6";
    // Each entry is a whole argument vector, argv[0] included, and the empty one stands for argc
    // 0. The literal with \xa0 is split in two because a hex escape takes in all the hex digits
    // after it, the 5 too.
    const std::vector<std::vector<std::string>> vectors = {
        {},
        {megabyte},
        {megabyte, "1d6"},
        {"dieroll", big_expression},
        {"dieroll", "3d6", std::string(1 << 20, '9')},
        {"dieroll", "3d6", std::string(1 << 20, ' ') + "2"},
        {"\xff\xfe/\x80.\x81", "\x01\x02\x1b[A"},
        {"dieroll", "3d6", "\x1b[2J"},
        {"dieroll", "1d6\r\n"},
        {"dieroll", "1d6",
         "\xa0"
         "5"},
        {"dieroll", "d-1000", "32767"},
        {"dieroll", "1000d1000", "-32768"},
    };
    for (const auto& argv : vectors) {
        // Cut to 20 bytes so that a failure does not print a megabyte; argv[1] is read only where
        // there is one.
        SCOPED_TRACE(argv.size() > 1 ? argv[1].substr(0, 20) : "");
        EXPECT_EQ(check_run_property(argv, 1), "");
    }
}

}  // namespace

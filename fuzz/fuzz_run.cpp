// libFuzzer target: any argument vector ends with the usage screen, or with
// the banner and reports that agree with the exit status.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"
#include "expression_parser.h"
#include "run_properties.h"

namespace {

// Big batches take long under the sanitizers and teach the fuzzer nothing
// the small ones do not; the tests run the biggest. Skipping them keeps
// the executions many. The bound still reaches the line counter's wrap
// (16384 rolls) for small dice.
bool is_big_batch(const std::vector<std::string>& argv) {
    if (argv.size() < 3) return false;
    if (argv[1].size() > longest_expression) return false;
    char expression[longest_expression + 1];
    upper_case_copy(argv[1].c_str(), argv[1].size(), expression);
    roll_request request;
    std::int16_t rolls = 1;
    if (!parse_expression(expression, request) || !read_roll_count(argv[2].c_str(), rolls)) return false;
    return static_cast<long>(rolls) * (request.dice + 10) > 400000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> argv;
    long long clock_seconds = 0;
    split_run_input(data, size, argv, clock_seconds);
    if (is_big_batch(argv)) return -1;  // not added to the corpus
    std::string problem = check_run_property(argv, clock_seconds);
    if (!problem.empty()) {
        std::fprintf(stderr, "run property broken: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

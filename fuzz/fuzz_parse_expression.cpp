// libFuzzer target: the parser accepts exactly the grammar, with its limits.
#include <cstdio>
#include <cstdlib>

#include "run_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem = check_parse_input(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "parse property broken: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}

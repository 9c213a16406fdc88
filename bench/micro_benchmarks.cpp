#include <benchmark/benchmark.h>

#include "bench_platform.h"
#include "expression_parser.h"
#include "output.h"
#include "pause.h"
#include "random_source.h"
#include "rolls.h"

namespace {

void parse(benchmark::State& state, const char* expression) {
    roll_request request;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
        bool accepted = parse_expression(expression, request);
        benchmark::DoNotOptimize(accepted);
        benchmark::DoNotOptimize(request);
    }
}
BENCHMARK_CAPTURE(parse, short, "3D6+2");
BENCHMARK_CAPTURE(parse, longest, "1000D1000*1000");
BENCHMARK_CAPTURE(parse, rejected, "1000D1000*1001");

// One roll a time, as a run of one roll: the layout that a longer run
// works out once is counted in every roll here.
void roll(benchmark::State& state, roll_request request, const char* expression) {
    start_output("dieroll");
    start_pauses();
    seed_random(1);
    unsigned long long bytes_before = bytes_written;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
        benchmark::DoNotOptimize(roll_all(request, expression, face_lookup::where_it_pays));
    }
    flush_output();
    double faces = static_cast<double>(state.iterations()) * request.dice;
    state.counters["faces"] = benchmark::Counter(faces, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes_written - bytes_before));
}
BENCHMARK_CAPTURE(roll, 1D6, roll_request{1, 6, no_operator, 0, 1}, "1d6");
BENCHMARK_CAPTURE(roll, 3D6plus2, roll_request{3, 6, '+', 2, 1}, "3d6+2");
BENCHMARK_CAPTURE(roll, 25D6, roll_request{25, 6, no_operator, 0, 1}, "25d6");
BENCHMARK_CAPTURE(roll, 1000D1000times1000, roll_request{1000, 1000, '*', 1000, 1}, "1000d1000*1000");

}  // namespace

BENCHMARK_MAIN();

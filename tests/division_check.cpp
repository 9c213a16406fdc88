// The division operator computes in whole numbers so that it needs no
// floating-point unit (DOS machines may have none). It must give exactly
// what the double form gives, (int)(sum / modifier + 0.5), for every sum a
// roll can make and every modifier: checked here pair by pair.
#include <cstdint>
#include <cstdio>

#include "rolls.h"

int main() {
    constexpr std::int32_t largest_sum = 1000 * 1000;  // 1000 dice of 1000 sides
    long long mismatches = 0;
    for (std::int32_t modifier = 1; modifier <= 1000; ++modifier) {
        for (std::int32_t sum = 0; sum <= largest_sum; ++sum) {
            // NOLINTNEXTLINE(bugprone-incorrect-roundings): the form being matched
            auto expected = static_cast<std::int32_t>(static_cast<double>(sum) / modifier + 0.5);
            std::int32_t got = apply_operator(sum, '/', modifier);
            if (got != expected) {
                if (++mismatches <= 10) {
                    std::printf("%d / %d: %d, the double form gives %d\n", sum, modifier, got, expected);
                }
            }
        }
    }
    std::printf("%lld of %lld quotients differ\n", mismatches, 1000LL * (largest_sum + 1));
    return mismatches == 0 ? 0 : 1;
}

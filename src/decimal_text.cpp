#include "decimal_text.h"

namespace decimal_detail {

namespace {

char* print_wide(char* out, uint32_t magnitude);

// "%u" of a value from 100 to 65535: its hundreds, then its last two
// digits. Out of line, so that the short way saves no register for it.
[[gnu::noinline]] char* print_hundreds(char* out, uint16_t value) {
    auto hundreds = static_cast<uint16_t>(value / 100);
    return print_pair(print_small_out_of_line(out, hundreds), value - hundreds * 100u);
}

// "%lu" of a magnitude above 16 bits: its ten-thousands, then their
// remainder's four digits. One 32-bit division a step, and at most two
// steps for the largest, 2147483648, where dividing down to each pair of
// digits would take a slow library call a pair.
char* print_wide(char* out, uint32_t magnitude) {
    uint32_t ten_thousands = magnitude / 10000;
    auto below_10000 = static_cast<unsigned>(magnitude - ten_thousands * 10000);
    out = ten_thousands <= 0xFFFF ? print_small_out_of_line(out, static_cast<uint16_t>(ten_thousands))
                                  : print_wide(out, ten_thousands);
    return print_pair(print_pair(out, below_10000 / 100), below_10000 % 100);
}

}  // namespace

char* print_small_out_of_line(char* out, uint16_t value) {
    if (value < 100) {
        return print_high(out, value);
    }
    return print_hundreds(out, value);
}

char* print_decimal_out_of_line(char* out, int32_t value) {
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    if (magnitude <= 0xFFFF) {
        return print_small_out_of_line(out, static_cast<uint16_t>(magnitude));
    }
    return print_wide(out, magnitude);
}

}  // namespace decimal_detail

#include "command_line.h"

#include "build_settings.h"
#include "expression_parser.h"
#include "output.h"
#include "pause.h"
#include "platform.h"
#include "random_source.h"
#include "roll_request.h"
#include "rolls.h"

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Gives the length of text, or longest_expression + 1 when it is longer
// than that, without reading further.
size_t bounded_length(const char* text) {
    size_t length = 0;
    while (length <= longest_expression && text[length] != '\0') {
        ++length;
    }
    return length;
}

[[noreturn]] void end_run(int status, text_view lost) {
    finish_output(lost);
    end_process(status);
}

// The banner's text after the name; "\n\r\n" is the program's own line
// ends, kept byte for byte.
constexpr auto banner_after_name = joined_text(" by ", author_credit, "\n\r\n");
// The usage screen's credit and notices, between two of its names.
constexpr auto usage_credit_and_notices =
    joined_text(" by ", author_credit, "\n", maker_notice_1, "\n", maker_notice_2, "\n\n         ");

void print_banner(const program_name& name) {
    print_text(name.full_name);
    print_text(text_of(banner_after_name));
}

}  // namespace

program_name find_program_name(const char* start_path) {
    // A path's length by the library's count, which DOS's 8086 string
    // search makes fast.
    const text_view path(start_path, __builtin_strlen(start_path));
    // The name begins after the last separator, sought from the end: a
    // path has most of its bytes before its name.
    const char* name_start = path.start + path.length;
    while (name_start != path.start && !is_directory_separator(name_start[-1])) {
        --name_start;
    }
    const text_view full_name(name_start, static_cast<size_t>(path.start + path.length - name_start));
    // A leading dot belongs to the name (".dieroll"), not to an extension.
    size_t short_length = full_name.length;
    if (full_name.length > 1) {
        if (const void* dot = __builtin_memchr(full_name.start + 1, '.', full_name.length - 1)) {
            short_length = static_cast<size_t>(static_cast<const char*>(dot) - full_name.start);
        }
    }
    return {full_name, text_view(full_name.start, short_length)};
}

void upper_case_copy(const char* text, size_t length, char* copy) {
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        copy[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    copy[length] = '\0';
}

bool read_roll_count(const char* text, int16_t& count) {
    while (is_space(*text)) {
        ++text;
    }
    bool negative = *text == '-';
    if (*text == '+' || *text == '-') {
        ++text;
    }
    // -32768 is the one value whose magnitude exceeds the positive limit.
    // Every step stays within 16 bits: a value past 3276 is past either
    // limit with one more digit.
    const unsigned limit = negative ? 32768u : 32767u;
    unsigned value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value > 3276u) {
            return false;
        }
        value = value * 10u + static_cast<unsigned>(*text - '0');
        if (value > limit) {
            return false;
        }
    }
    count = static_cast<int16_t>(negative ? -static_cast<int32_t>(value) : static_cast<int32_t>(value));
    return true;
}

void show_usage(const program_name& name) {
    // The screen's fixed texts, each as long as the names between allow:
    // each call looks for its line feeds, where DOS writes them as CR LF.
    print_text("             Invalid input to ");
    print_text(name.full_name);
    print_text("!  You must need help!\n\n         ");
    print_text(name.full_name);
    print_text(text_of(usage_credit_and_notices));
    print_text(name.full_name);
    print_text(" is based on the \"1d20+5\" standard of most RPGs.\n\nSyntax: ");
    print_text(name.short_name);
    print_text(
        " <dice>D<sides>[<operator><modifier>] [<number of rolls>]\n\n"
        "Numbers up to 1000 may be entered for each parameter.\n"
        "Valid operators are + to add the modifier,\n"
        "                    - to subtract the modifier,\n"
        "                    *, x, or X to multiply the result by the modifier,\n"
        "                    / to divide the result by the modifier,\n"
        "                and % to divide the result by the modifier\n"
        "                      and return the remainder instead of the quotient.\n\n"
        "No payment is to be made or accepted for ");
    print_text(name.full_name);
    print_text(" under any circumstances.\n\n");
    end_run(255, "the usage screen");
}

void run_dieroll(int argc, const char* const* argv) {
    // A process may be started with no arguments at all, or with an empty
    // start path: then it goes by its own name rather than by none.
    const bool has_start_path = argc > 0 && argv[0] != nullptr && argv[0][0] != '\0';
    const program_name name = find_program_name(has_start_path ? argv[0] : own_program_name);
    // A path that ends in a separator names nothing to go by in a message.
    start_output(name.short_name.length != 0 ? name.short_name : find_program_name(own_program_name).short_name);
    if (argc < 2) {
        show_usage(name);
    }
    const char* expression = argv[1];
    size_t length = bounded_length(expression);
    if (length > longest_expression) {
        show_usage(name);
    }

    roll_request request;
    if (argc > 2 && (!read_roll_count(argv[2], request.rolls) || request.rolls == 0)) {
        show_usage(name);
    }

    // Expressions up to the longest are copied and parsed; longer ones were
    // refused before they could be copied.
    char upper_cased[longest_expression + 1];
    upper_case_copy(expression, length, upper_cased);

    seed_random(static_cast<uint16_t>(calendar_seconds() & 0xFFFF));
    if (!parse_expression(upper_cased, request)) {
        show_usage(name);
    }

    print_banner(name);
    start_pauses();
    int32_t exit_value = roll_all(request, expression, face_lookup::where_it_pays);
    // The low 8 bits, in two's complement: -3 exits 253, 300 exits 44.
    end_run(static_cast<int>(static_cast<uint32_t>(exit_value) & 0xFFu), "the rolls");
}

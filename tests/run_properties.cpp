/*
 * Judges the program's parser and its whole runs against a second, independent reading of the same
 * input. The parse check works out acceptance and fields from a regular expression, then compares
 * them with what parse_expression gives. The run check resets the fake platform, sets its clock,
 * runs the program and walks through the captured output, so the exit status is tested against the
 * text printed. The byte-level entry points only turn raw input into arguments for these two
 * checks.
 */
#include "run_properties.h"

#include <cstdio>
#include <regex>

#include "build_settings.h"
#include "command_line.h"
#include "expected_screens.h"
#include "expression_parser.h"
#include "fake_platform.h"

namespace {

// A number's value, or 1001 for anything above 1000, however long.
int bounded_value(const std::string& digits) {
    // Leading zeros don't count towards the length: "0001000" keeps four digits and gives 1000. An
    // empty or all-zero text gives 0. More than four digits returns before std::stoi, which would
    // throw on a number too long for int.
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    if (digits.size() - first > 4) return 1001;
    int value = std::stoi(digits.substr(first));
    return value > 1000 ? 1001 : value;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the reports after the banner; gives the status they call for, or
// -1 with the complaint in `problem`.
int read_reports(const std::string& text, const std::string& expression, std::string& problem) {
    const std::string prompt = "\nPress any key...";
    std::size_t at = 0;
    int last = 0;
    for (int roll_number = 1; at < text.size(); ++roll_number) {
        // Moves the cursor only on a match, so a failed call can be followed by a try for
        // something else at the same place.
        auto expect = [&](const std::string& piece) {
            if (text.compare(at, piece.size(), piece) != 0) return false;
            at += piece.size();
            return true;
        };
        if (!expect("\nRolling: ")) {
            problem = "no \"Rolling: \" at " + std::to_string(at);
            return -1;
        }
        const std::string face_break = "\n\r         ";
        // One pass a face; with no dice the loop is skipped and the result line must follow at
        // once.
        for (int faces = 0; at < text.size() && is_digit(text[at]);) {
            while (at < text.size() && is_digit(text[at])) ++at;
            if (!expect(" ")) {
                problem = "face without its space at " + std::to_string(at);
                return -1;
            }
            // Ten faces a line: a break may follow only the tenth, and a face must follow it.
            if (++faces % 10 == 0 && expect(face_break) && !(at < text.size() && is_digit(text[at]))) {
                problem = "face line break with no face after it at " + std::to_string(at);
                return -1;
            }
        }
        char number[16];
        // Padded to two places: roll 1 reads "result  1: ", roll 10 "result 10: ".
        std::snprintf(number, sizeof number, "%2d", roll_number);
        if (!expect("\n" + expression + " result " + number + ": ")) {
            problem = "no result line for roll " + std::to_string(roll_number);
            return -1;
        }
        std::size_t value_start = at;
        if (at < text.size() && text[at] == '-') ++at;
        while (at < text.size() && is_digit(text[at])) ++at;
        if (at == value_start || !expect("\n\r")) {
            problem = "bad result value for roll " + std::to_string(roll_number);
            return -1;
        }
        last = std::stoi(text.substr(value_start, at - value_start));
        // The answer is dropped because the prompt is optional; without one, the next roll starts
        // right here.
        expect(prompt);
    }
    // A last result of -3 gives 253. The mask keeps the status within 0 to 255, apart from the -1
    // that marks a complaint.
    return last & 0xFF;
}

}  // namespace

std::string check_parse_property(const std::string& expression) {
    // Only a capital D matches. Digits may be missing anywhere and then count as 0.
    static const std::regex grammar("([0-9]*)D([0-9]*)(?:([-X+*/%])([0-9]*))?");
    std::smatch parts;
    bool should_accept = false;
    int dice = 0, sides = 0, modifier = 0;
    char operator_char = no_operator;
    if (std::regex_match(expression, parts, grammar)) {
        dice = bounded_value(parts[1]);
        sides = bounded_value(parts[2]);
        if (parts[3].matched) {
            operator_char = parts[3].str()[0];
            modifier = bounded_value(parts[4]);
        }
        bool divides = operator_char == '/' || operator_char == '%';
        // "3D" fails for dice without sides, while "D" and "0D" pass. "3D6/" fails too, as its
        // missing modifier counts as 0.
        should_accept = dice <= 1000 && sides <= 1000 && modifier <= 1000 && !(divides && modifier == 0) &&
                        !(dice > 0 && sides == 0);
    }

    roll_request request;
    bool accepted = parse_expression(expression.c_str(), request);
    if (accepted != should_accept) {
        return std::string(accepted ? "accepted" : "rejected") + " \"" + expression + "\"";
    }
    if (accepted && (request.dice != dice || request.sides != sides || request.operator_char != operator_char ||
                     request.modifier != modifier)) {
        return "wrong fields for \"" + expression + "\"";
    }
    return "";
}

std::string check_run_property(const std::vector<std::string>& argv, long long clock_seconds) {
    fake::reset();
    fake::state().clock = clock_seconds;
    fake::run_outcome outcome = fake::run_with_start_path(argv);

    // Without a start path the program goes by its own name.
    bool has_start_path = !argv.empty() && argv[0].c_str()[0] != '\0';
    program_name name = find_program_name(has_start_path ? argv[0].c_str() : own_program_name);
    std::string full_name(name.full_name.start, name.full_name.length);
    std::string short_name(name.short_name.start, name.short_name.length);
    if (outcome.output == expected_usage(full_name, short_name)) {
        return outcome.status == 255 ? "" : "usage screen with status " + std::to_string(outcome.status);
    }
    std::string banner = expected_banner(full_name);
    // The size test also guards argv[1] below, and the matching banner makes the substr start
    // valid.
    if (argv.size() < 2 || outcome.output.compare(0, banner.size(), banner) != 0) {
        return "neither the usage screen nor the banner";
    }
    std::string problem;
    int status = read_reports(outcome.output.substr(banner.size()), argv[1], problem);
    if (status < 0) return problem;
    if (status != outcome.status) {
        return "exit status " + std::to_string(outcome.status) + " after a last result giving " +
               std::to_string(status);
    }
    return "";
}

void split_run_input(const std::uint8_t* data, std::size_t size, std::vector<std::string>& argv,
                     long long& clock_seconds) {
    clock_seconds = 1;
    if (size >= 2) {
        // Low byte first: bytes 1 and 2 give 513. A single byte is left as argument text, with the
        // clock at 1.
        clock_seconds = data[0] | (data[1] << 8);
        data += 2;
        size -= 2;
    }
    argv.clear();
    if (size == 0) return;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            argv.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    // The last piece has no NUL to close it, so n NUL bytes give n + 1 arguments; a trailing NUL
    // adds an empty one.
    argv.push_back(current);
}

std::string check_parse_input(const std::uint8_t* data, std::size_t size) {
    std::string expression(reinterpret_cast<const char*>(data), size);
    // Cut at the first NUL, where the parser's C string ends, so that the regular expression
    // judges the same text.
    return check_parse_property(expression.substr(0, expression.find('\0')));
}

std::string check_run_input(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> argv;
    long long clock_seconds = 0;
    split_run_input(data, size, argv, clock_seconds);
    return check_run_property(argv, clock_seconds);
}

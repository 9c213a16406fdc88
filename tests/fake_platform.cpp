/*
 * Answers the program's platform calls from one static state and turns a whole run into a value a
 * test can check. run puts the program name in front and hands over to run_with_start_path, which
 * calls run_dieroll; writes, waits and clock reads then go to that state until end_process throws,
 * and the catch builds the outcome. A new run clears only the two output texts, so settings,
 * answers left over and counters last until reset.
 */
#include "fake_platform.h"

#include "command_line.h"
#include "platform.h"

namespace fake {

platform_state& state() {
    static platform_state current;
    return current;
}

void reset() {
    state() = platform_state{};
}

run_outcome run_with_start_path(const std::vector<std::string>& argv) {
    std::vector<const char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& argument : argv) {
        pointers.push_back(argument.c_str());
    }
    pointers.push_back(nullptr);
    state().output.clear();
    state().errors.clear();
    try {
        run_dieroll(static_cast<int>(argv.size()), pointers.data());
    } catch (const run_ended& ended) {
        return {state().output, ended.status, state().errors};
    }
    return {state().output, -1, state().errors};  // unreachable: a run always ends
}

run_outcome run(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"dieroll"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run_with_start_path(argv);
}

}  // namespace fake

bool is_directory_separator(char c) {
    return c != '\0' && fake::state().directory_separators.find(c) != std::string::npos;
}

bool write_output(const char* bytes, std::size_t count) {
    fake::platform_state& s = fake::state();
    // All or nothing: with a capacity of 10 and 8 bytes held, a write of 3 is refused and none of
    // it is kept.
    if (s.output.size() + count > s.output_capacity) {
        return false;
    }
    s.output.append(bytes, count);
    return true;
}

// The words a full disk gives on Linux.
const char* output_failure_reason() {
    return "No space left on device";
}

void write_error_output(const char* bytes, std::size_t count) {
    fake::state().errors.append(bytes, count);
}

bool output_is_terminal() {
    return fake::state().terminal;
}

bool input_is_terminal() {
    return fake::state().input_terminal;
}

key_wait wait_for_key() {
    fake::platform_state& s = fake::state();
    s.pause_positions.push_back(s.output.size());
    if (s.answers.empty()) {
        return key_wait::key;
    }
    key_wait answer = s.answers.front();
    s.answers.pop_front();
    return answer;
}

bool break_waiting() {
    fake::platform_state& s = fake::state();
    ++s.break_checks;
    // True at one check only: with break_at_check 3 the third call says yes and the fourth no
    // again.
    return s.break_at_check != 0 && s.break_checks == s.break_at_check;
}

long long calendar_seconds() {
    return fake::state().clock;
}

void end_process(int status) {
    throw fake::run_ended{status};
}

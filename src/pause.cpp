#include "pause.h"

#include "output.h"
#include "platform.h"

namespace {

constexpr int faces_per_line = 10;

bool keyboard_input = false;
bool input_ended = false;  // redirected input ran out: no later pause can read

// Lines as the count has always had them: each faces line and the result
// line, but not the empty line before "Rolling: ". That is why up to ten
// dice pause every tenth roll, 30 screen lines apart; scripts that feed
// one key a pause rely on this rhythm, so it stays.
int counted_lines(int dice) {
    int face_lines = dice > faces_per_line ? (dice + faces_per_line - 1) / faces_per_line : 1;
    return face_lines + 1;
}

// Nobody can answer a prompt they cannot see: output that has failed, or a
// keyboard whose screen is not where the prompt went (a file, a pipe, a
// pager that reads the same keyboard). A script on standard input answers
// whatever the output is, until it has no more to say.
bool prompt_can_be_answered() {
    if (keyboard_input) {
        return output_is_interactive() && output_is_working();
    }
    return !input_ended && output_is_working();
}

}  // namespace

void start_pauses() {
    keyboard_input = input_is_terminal();
    input_ended = false;
}

void count_lines_and_pause(std::int16_t& line_count, int dice) {
    // The count is 16 bits and wraps (32767 + 2 is -32767), and only an
    // exact multiple of 20 pauses: past the wrap the pauses fall on other
    // rolls. The program has always counted so; it is kept byte for byte.
    line_count = static_cast<std::int16_t>(line_count + counted_lines(dice));
    if (line_count % 20 != 0) {
        return;
    }
    print_text("\nPress any key...");
    if (!prompt_can_be_answered()) {
        return;
    }
    // The prompt reaches its reader before a read that may block: a program
    // driving this one through pipes answers only what it has seen.
    flush_output();
    if (!output_is_working()) {
        return;
    }
    switch (wait_for_key()) {
        case key_wait::key:
            break;
        case key_wait::input_ended:
            input_ended = true;
            break;
        case key_wait::interrupted:
            // As the system's own break does: say so, keep what was
            // printed, roll no more.
            print_text("^C\n");
            flush_output();
            end_process(0);
    }
}

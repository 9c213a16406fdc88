#include "pause.h"

#include "output.h"
#include "platform.h"

namespace {

int16_t line_count = 0;
// line_count's remainder by 20, from 0 to 19, kept beside it so that no roll
// divides to find it.
uint16_t lines_past_pause = 0;
// What kind of input answers the pauses, asked at the first: most runs
// never pause, and a question to the system is dear on DOS.
bool keyboard_input = false;
bool input_kind_known = false;
bool input_ended = false;  // input ran out (or hung up): no later pause can read

// Nobody can answer a prompt they cannot see: output that has failed, or a
// keyboard whose screen is not where the prompt went (a file, a pipe, a
// pager that reads the same keyboard). A script on standard input answers
// whatever the output is, until it has no more to say.
bool prompt_can_be_answered() {
    if (!input_kind_known) {
        keyboard_input = input_is_terminal();
        input_kind_known = true;
    }
    return !input_ended && output_is_working() && (!keyboard_input || output_is_interactive());
}

// Ctrl-C, as the system's own break ends a program: say so, keep what was
// printed, roll no more.
[[noreturn]] void end_at_break() {
    print_text("^C\n");
    finish_output("the rolls");
    end_process(0);
}

// Prints the prompt and waits for a key, where a key can come.
void pause_for_key() {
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
            end_at_break();
    }
}

}  // namespace

void start_pauses() {
    line_count = 0;
    lines_past_pause = 0;
    input_kind_known = false;
    input_ended = false;
}

void count_lines_and_pause(int dice) {
    // The count is 16 bits and wraps (32767 + 2 is -32767), and only an
    // exact multiple of 20 pauses: past the wrap the pauses fall on other
    // rolls. The program has always counted so; it is kept byte for byte.
    // A wrap takes 65536 off the count, which is 16 short of a multiple of
    // 20: it puts 4 on the remainder.
    int lines = counted_lines(dice);
    bool wraps = line_count > INT16_MAX - lines;
    line_count = static_cast<int16_t>(line_count + lines);
    unsigned past = lines_past_pause + static_cast<unsigned>(lines) + (wraps ? 4u : 0u);
    // Most rolls add a few lines: only the roll that passes 20 divides.
    if (__builtin_expect(past >= 20, 0)) {
        past %= 20;
    }
    lines_past_pause = static_cast<uint16_t>(past);
    // A keyboard is there even when the input comes from a file or NUL,
    // and Ctrl-C at it must still end a long run.
    if (lines_past_pause == 0) {
        pause_for_key();
    } else if (break_waiting()) {
        end_at_break();
    }
}

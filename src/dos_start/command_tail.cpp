#include "command_tail.h"

namespace {

bool is_separator(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

int split_command_tail(char* tail, size_t length, char** arguments, int room) {
    int count = 0;
    size_t read = 0;
    size_t written = 0;  // never ahead of `read`: quotes only shorten
    while (count < room) {
        while (read < length && is_separator(tail[read])) {
            ++read;
        }
        if (read == length) {
            break;
        }
        arguments[count++] = tail + written;
        bool quoted = false;
        for (; read < length && (quoted || !is_separator(tail[read])); ++read) {
            if (tail[read] == '"') {
                quoted = !quoted;
            } else {
                tail[written++] = tail[read];
            }
        }
        // The separator just read, or the spare place after the text, ends
        // the argument.
        tail[written++] = '\0';
        if (read < length) {
            ++read;
        }
    }
    return count;
}

// The platform services on POSIX systems.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform.h"

namespace {

// The error that stopped standard output, for the message that says so.
int output_error = 0;

// The terminal as it was before the pause changed it; the signal handlers
// put it back from here.
termios saved_terminal;

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restore_terminal() {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
}

// One key at a time, no echo; Ctrl-C and the other signal keys still work.
void enter_key_mode() {
    termios key_mode = saved_terminal;
    key_mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    key_mode.c_cc[VMIN] = 1;
    key_mode.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &key_mode);
}

void set_handler(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// Puts the terminal back, then lets the signal end the process as it would
// have, so that the shell sees how it ended.
void end_by_signal(int signal_number) {
    restore_terminal();
    set_handler(signal_number, SIG_DFL);
    raise(signal_number);  // delivered when this handler returns
}

// Ctrl-Z: give the shell its terminal back while stopped, and take up the
// pause again on continuing.
void stop_by_signal(int signal_number) {
    int saved_errno = errno;
    restore_terminal();
    set_handler(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);  // stops here until continued
    set_handler(signal_number, stop_by_signal);
    enter_key_mode();
    errno = saved_errno;
}

struct saved_handlers {
    struct sigaction ending[sizeof ending_signals / sizeof ending_signals[0]];
    struct sigaction stop;
};

// Installs a handler unless the signal is ignored: a program started with
// a signal ignored (nohup, say) must keep ignoring it.
void install_unless_ignored(int signal_number, void (*handler)(int), struct sigaction& previous) {
    sigaction(signal_number, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) {
        set_handler(signal_number, handler);
    }
}

void install_pause_handlers(saved_handlers& saved) {
    for (std::size_t i = 0; i < sizeof ending_signals / sizeof ending_signals[0]; ++i) {
        install_unless_ignored(ending_signals[i], end_by_signal, saved.ending[i]);
    }
    install_unless_ignored(SIGTSTP, stop_by_signal, saved.stop);
}

void remove_pause_handlers(const saved_handlers& saved) {
    for (std::size_t i = 0; i < sizeof ending_signals / sizeof ending_signals[0]; ++i) {
        sigaction(ending_signals[i], &saved.ending[i], nullptr);
    }
    sigaction(SIGTSTP, &saved.stop, nullptr);
}

// Gives false at end of input or on an error other than an interruption.
bool read_one_byte(unsigned char& byte) {
    for (;;) {
        ssize_t count = read(STDIN_FILENO, &byte, 1);
        if (count == 1) {
            return true;
        }
        if (count == 0 || errno != EINTR) {
            return false;
        }
    }
}

// A key's bytes come together, so a byte that is not there within this
// time is the user's next key, not the rest of this one.
constexpr int rest_of_key_milliseconds = 100;

// One more byte of the key being read, if it comes in time.
bool read_byte_of_same_key(unsigned char& byte) {
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    if (poll(&ready, 1, rest_of_key_milliseconds) <= 0) {
        return false;
    }
    return read(STDIN_FILENO, &byte, 1) == 1;
}

// The continuation bytes of a UTF-8 character that begins with `first`.
void read_rest_of_character(unsigned char first) {
    int continuation = first >= 0xF0 && first < 0xF8 ? 3 : first >= 0xE0 && first < 0xF0 ? 2 : first >= 0xC0 ? 1 : 0;
    unsigned char byte = 0;
    for (; continuation > 0 && read_byte_of_same_key(byte); --continuation) {
    }
}

// The rest of the key whose first byte is `first`, and nothing more, so
// that what the user typed ahead stays for whoever reads next: a UTF-8
// character's continuation bytes, or after an escape the rest of its
// sequence (ESC [ ... and a final byte for arrows and function keys,
// ESC O and one byte, or ESC and the character Alt sends it with).
void read_rest_of_key(unsigned char first) {
    constexpr unsigned char escape = 0x1B;
    if (first != escape) {
        read_rest_of_character(first);
        return;
    }
    unsigned char byte = 0;
    if (!read_byte_of_same_key(byte)) {
        return;  // the Escape key itself
    }
    if (byte == '[') {
        // Parameters and intermediates (20h to 3Fh), up to the final byte.
        while (read_byte_of_same_key(byte) && byte >= 0x20 && byte < 0x40) {
        }
    } else if (byte == 'O') {
        read_byte_of_same_key(byte);
    } else {
        read_rest_of_character(byte);
    }
}

}  // namespace

// A path may come from a Windows program or a script written for one, so
// '\\' separates directories too.
bool is_directory_separator(char c) {
    return c == '/' || c == '\\';
}

bool write_output(const char* bytes, std::size_t count) {
    while (count != 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Output a parent left non-blocking: wait until the reader has
            // taken some, rather than lose the rest.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd writable{STDOUT_FILENO, POLLOUT, 0};
                poll(&writable, 1, -1);
                continue;
            }
            output_error = errno;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

const char* output_failure_reason() {
    return std::strerror(output_error);
}

void write_error_output(const char* bytes, std::size_t count) {
    while (count != 0) {
        ssize_t written = write(STDERR_FILENO, bytes, count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

bool output_is_terminal() {
    return isatty(STDOUT_FILENO) == 1;
}

bool input_is_terminal() {
    return isatty(STDIN_FILENO) == 1;
}

key_wait wait_for_key() {
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) {
        // Not a terminal: a script or a pipe answers with one byte.
        unsigned char byte = 0;
        return read_one_byte(byte) ? key_wait::key : key_wait::input_ended;
    }
    saved_handlers saved;
    install_pause_handlers(saved);
    enter_key_mode();
    unsigned char first = 0;
    bool got_key = read_one_byte(first);
    if (got_key) {
        // The rest of a key that sends several bytes (an arrow, say) must
        // not end the next pause too.
        read_rest_of_key(first);
    }
    restore_terminal();
    remove_pause_handlers(saved);
    // Ctrl-C reaches the program as a signal here, never as a key. A
    // terminal that gives no byte has hung up: no key will come from it.
    return got_key ? key_wait::key : key_wait::input_ended;
}

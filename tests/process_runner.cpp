/*
 * Runs a program as a child process under chosen conditions and gathers what it wrote and how it
 * ended. run_dieroll puts the program path and a stopped clock into a setup for run_program, which
 * lays out the pipes, forks, and in the child rewires the standard descriptors before execv. The
 * parent polls both outputs until they end or the guard time is up, and then reaps the child.
 * read_to_end_and_wait does the reading and reaping for a child its caller started.
 */
#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int guard_seconds = 60;

// Makes one read of at most `limit` bytes. End of file and errors clear `open`, but a read
// interrupted by a signal leaves it set, so the caller's loop tries again.
void read_available(int fd, std::string& into, bool& open, std::size_t limit = 65536) {
    char chunk[65536];
    ssize_t count = read(fd, chunk, limit < sizeof chunk ? limit : sizeof chunk);
    if (count > 0) {
        into.append(chunk, static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
        open = false;
    }
}

}  // namespace

// Drains the pipe before waiting: a child blocked on a full pipe would never exit if the wait came
// first. The result is waitpid's raw status, to be taken apart with WIFEXITED and the like.
int read_to_end_and_wait(int from_program, pid_t child, std::string& output) {
    for (bool open = true; open;) {
        read_available(from_program, output, open);
    }
    close(from_program);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

std::string program_path() {
    return DIEROLL_BINARY;
}

// The stamp is worked out here rather than by gmtime(), whose time_t may
// be 32 bits in a test build and would give the wrong year past 2038.
std::vector<std::string> fixed_clock(long long seconds) {
    long long days = seconds / 86400, second_of_day = seconds % 86400;
    // Division rounds towards zero, so -1 gives day 0 and second -1; this turns it into day -1 and
    // second 86399, the last second of 1969.
    if (second_of_day < 0) {
        second_of_day += 86400;
        --days;
    }
    // The civil date of a day count, with years that begin in March.
    days += 719468;
    // Subtracting 146096 makes negative counts round down. For second 1 the count is 719468: era
    // 4, day 135080 in it, year 369, day of year 306 and month 10 from March, which is 1 January;
    // January falls in the next civil year, so 369 + 1600 + 1 = 1970.
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long day_of_era = days - era * 146097;
    long long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    long long month_from_march = (5 * day_of_year + 2) / 153;
    long long day = day_of_year - (153 * month_from_march + 2) / 5 + 1;
    long long month = month_from_march < 10 ? month_from_march + 3 : month_from_march - 9;
    long long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", year, month, day,
                  second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60);
    return {std::string("LD_PRELOAD=") + FIXED_CLOCK_LIBRARY, std::string("FIXED_CLOCK=") + stamp, "TZ=UTC"};
}

namespace {

// Under valgrind when DIEROLL_TEST_VALGRIND is set; argv[0] is then the
// program's path whatever the setup says.
std::vector<std::string> command_line(const process_setup& setup, std::string& executable) {
    executable = program_path();
    std::vector<std::string> argv = setup.argv;
    if (std::getenv("DIEROLL_TEST_VALGRIND") != nullptr) {
        executable = "/usr/bin/valgrind";
        std::vector<std::string> wrapped = {executable, "-q", "--error-exitcode=1", "--leak-check=full",
                                            program_path()};
        // The setup's argv[0] is skipped because the path above takes its place; an empty argv has
        // nothing to skip.
        wrapped.insert(wrapped.end(), argv.begin() + (argv.empty() ? 0 : 1), argv.end());
        return wrapped;
    }
    return argv;
}

void make_pipe(int ends[2]) {
    if (pipe(ends) != 0) std::abort();
}

}  // namespace

process_outcome run_program(const process_setup& setup) {
    int out_pipe[2], err_pipe[2], in_pipe[2] = {-1, -1};
    make_pipe(out_pipe);
    make_pipe(err_pipe);
    if (setup.input_mode == input_kind::feed || setup.input_mode == input_kind::open_pipe) make_pipe(in_pipe);
    int input_file = -1;
    if (setup.input_mode == input_kind::file) {
        // One open file shared with the program: its place after the run
        // is how much the program read, as a command after it would see.
        std::FILE* file = std::tmpfile();
        if (file == nullptr) std::abort();
        input_file = dup(fileno(file));
        std::fclose(file);
        if (write(input_file, setup.input.data(), setup.input.size()) != static_cast<ssize_t>(setup.input.size()))
            std::abort();
        // Writing left the file position at the end; the program has to start at the first byte.
        lseek(input_file, 0, SEEK_SET);
    }
    std::string executable;
    std::vector<std::string> arguments = command_line(setup, executable);

    pid_t child = fork();
    // The child must leave this block through execv or _exit, or a second copy of the tests would
    // run on.
    if (child == 0) {
        if (setup.new_session) setsid();
        switch (setup.input_mode) {
            case input_kind::dev_null:
                dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
                break;
            case input_kind::closed:
                close(STDIN_FILENO);
                break;
            case input_kind::file:
                dup2(input_file, STDIN_FILENO);
                break;
            default:
                dup2(in_pipe[0], STDIN_FILENO);
                break;
        }
        switch (setup.output_mode) {
            case output_kind::closed:
                close(STDOUT_FILENO);
                break;
            case output_kind::dev_full:
                dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
                break;
            case output_kind::nonblocking:
                // A pipe of one page: every write of a buffer's worth is
                // partial, whatever the reader does.
                fcntl(out_pipe[1], F_SETPIPE_SZ, 4096);
                dup2(out_pipe[1], STDOUT_FILENO);
                // The flag goes on the write end only; the parent's read end is a separate open
                // file.
                fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
                break;
            default:
                dup2(out_pipe[1], STDOUT_FILENO);
                break;
        }
        dup2(err_pipe[1], STDERR_FILENO);
        // Drops the pipe ends left over from the fork. If the program kept the read end of its own
        // output, it would get no SIGPIPE when the reader quits; if it kept the write end of its
        // input, that input would never end.
        for (int fd = STDERR_FILENO + 1; fd < 256; ++fd) close(fd);
        // An ignored signal stays ignored across fork and execv, and the parent ignores SIGPIPE
        // after a feed run, so the default has to be put back here.
        signal(SIGPIPE, setup.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        for (const std::string& entry : setup.environment) {
            // putenv keeps the pointer itself, so the strings must live until execv.
            putenv(const_cast<char*>(entry.c_str()));
        }
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held a write end, its reads would never see end of file.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (in_pipe[0] >= 0) close(in_pipe[0]);
    if (setup.input_mode == input_kind::feed) {
        // The program may stop reading at any point; the rest is dropped.
        signal(SIGPIPE, SIG_IGN);
        ssize_t ignored = write(in_pipe[1], setup.input.data(), setup.input.size());
        (void)ignored;
        // Closing ends the input after the fed bytes. With open_pipe this end stays open until the
        // child is reaped, so the program finds neither data nor an end.
        close(in_pipe[1]);
        in_pipe[1] = -1;
    }

    process_outcome outcome;
    bool out_open = true, err_open = true;
    std::time_t deadline = std::time(nullptr) + guard_seconds;
    while (out_open || err_open) {
        // poll passes over a descriptor of -1, and its one-second timeout lets the deadline be
        // checked even when the program is silent.
        pollfd fds[2] = {{out_open ? out_pipe[0] : -1, POLLIN, 0}, {err_open ? err_pipe[0] : -1, POLLIN, 0}};
        if (poll(fds, 2, 1000) > 0) {
            // A reader that quits takes no more than its limit, so the
            // pipe stays as full as the program made it.
            std::size_t limit =
                setup.output_mode == output_kind::reader_quits ? setup.read_limit - outcome.output.size() : 65536;
            if (fds[0].revents) read_available(out_pipe[0], outcome.output, out_open, limit);
            if (fds[1].revents) read_available(err_pipe[0], outcome.errors, err_open);
        }
        if (setup.output_mode == output_kind::reader_quits && out_open && outcome.output.size() >= setup.read_limit) {
            // Closing the read end with the program still running is how the reader quits. It also
            // stops the limit above from being worked out again once it has reached zero.
            out_open = false;
            close(out_pipe[0]);
            out_pipe[0] = -1;
        }
        if (std::time(nullptr) > deadline) {
            kill(child, SIGKILL);
            outcome.killed_by_guard = true;
            break;
        }
    }
    if (out_pipe[0] >= 0) close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (in_pipe[1] >= 0) close(in_pipe[1]);
    if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.end_signal = WTERMSIG(status);
    if (input_file >= 0) {
        // Read after waitpid, when the program can no longer move the position.
        outcome.input_taken = static_cast<long>(lseek(input_file, 0, SEEK_CUR));
        close(input_file);
    }
    return outcome;
}

process_outcome run_dieroll(const std::vector<std::string>& arguments, long long clock_seconds) {
    process_setup setup;
    setup.argv.push_back(program_path());
    setup.argv.insert(setup.argv.end(), arguments.begin(), arguments.end());
    setup.environment = fixed_clock(clock_seconds);
    return run_program(setup);
}

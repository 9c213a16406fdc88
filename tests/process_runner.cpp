#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int guard_seconds = 60;

void read_available(int fd, std::string& into, bool& open) {
    char chunk[65536];
    ssize_t count = read(fd, chunk, sizeof chunk);
    if (count > 0) {
        into.append(chunk, static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
        open = false;
    }
}

}  // namespace

std::string program_path() {
    return DIEROLL_BINARY;
}

std::vector<std::string> fixed_clock(long long seconds) {
    char stamp[64];
    std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&moment, &parts);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
    return {std::string("LD_PRELOAD=") + FAKETIME_LIBRARY, std::string("FAKETIME=") + stamp, "TZ=UTC"};
}

process_outcome run_program(const process_setup& setup) {
    int out_pipe[2], err_pipe[2], in_pipe[2] = {-1, -1};
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0 || (setup.feed_input && pipe(in_pipe) != 0)) {
        std::abort();
    }
    pid_t child = fork();
    if (child == 0) {
        int input = setup.feed_input ? in_pipe[0] : open("/dev/null", O_RDONLY);
        dup2(input, STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], in_pipe[0], in_pipe[1]}) {
            if (fd > STDERR_FILENO) close(fd);
        }
        signal(SIGPIPE, SIG_DFL);
        for (const std::string& entry : setup.environment) {
            putenv(const_cast<char*>(entry.c_str()));
        }
        std::vector<char*> argv;
        for (const std::string& argument : setup.argv) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(program_path().c_str(), argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (setup.feed_input) {
        close(in_pipe[0]);
        // The program may stop reading at any point; the rest is dropped.
        signal(SIGPIPE, SIG_IGN);
        ssize_t ignored = write(in_pipe[1], setup.input.data(), setup.input.size());
        (void)ignored;
        close(in_pipe[1]);
    }

    process_outcome outcome;
    bool out_open = true, err_open = true;
    std::time_t deadline = std::time(nullptr) + guard_seconds;
    while (out_open || err_open) {
        pollfd fds[2] = {{out_open ? out_pipe[0] : -1, POLLIN, 0}, {err_open ? err_pipe[0] : -1, POLLIN, 0}};
        if (poll(fds, 2, 1000) > 0) {
            if (fds[0].revents) read_available(out_pipe[0], outcome.output, out_open);
            if (fds[1].revents) read_available(err_pipe[0], outcome.errors, err_open);
        }
        if (std::time(nullptr) > deadline) {
            kill(child, SIGKILL);
            break;
        }
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.end_signal = WTERMSIG(status);
    return outcome;
}

process_outcome run_dieroll(const std::vector<std::string>& arguments, long long clock_seconds) {
    process_setup setup;
    setup.argv.push_back(program_path());
    setup.argv.insert(setup.argv.end(), arguments.begin(), arguments.end());
    setup.environment = fixed_clock(clock_seconds);
    return run_program(setup);
}

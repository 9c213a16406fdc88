// The pause on a real pseudo-terminal: it waits for one key, does not echo
// it, and always leaves the terminal as it found it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cstring>
#include <ctime>
#include <string>

#include "expected_screens.h"
#include "process_runner.h"
#include "reference_report.h"

namespace {

constexpr int guard_seconds = 60;
const std::string prompt = "Press any key...";

bool same_attributes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The program running on the terminal side of a pseudo-terminal. The test
// keeps the terminal side open too, to read its attributes at any time.
struct terminal_session {
    int controller = -1;
    int terminal = -1;
    pid_t child = -1;
    termios before{};
    std::string seen;  // what the program has written, line ends as the terminal turned them
    int wait_status = 0;
    bool ended = false;

    // Reports from the job-control shell, and commands to it.
    int shell_reports = -1;
    int shell_commands = -1;

    // Set before starting: standard output goes here instead of to the
    // terminal, this signal is ignored from the start (as nohup does), and
    // these keys are typed before the program starts.
    int output = -1;
    int ignored_signal = 0;
    std::string typed_ahead;

    // Starts the program as the terminal's session leader.
    void start(const std::vector<std::string>& arguments) {
        start_on_terminal([&] {
            if (output >= 0) dup2(output, STDOUT_FILENO);
            if (ignored_signal != 0) signal(ignored_signal, SIG_IGN);
            exec_program(arguments);
        });
    }

    // Runs `exec` in a child that leads a session on a new terminal.
    template <typename Exec>
    void start_on_terminal(Exec exec) {
        ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(tcgetattr(terminal, &before), 0);
        if (!typed_ahead.empty()) type(typed_ahead);
        child = fork();
        if (child == 0) {
            close(controller);
            login_tty(terminal);
            exec();
        }
    }

    // Starts it as a job of a small shell, the way a user's shell runs it,
    // so that Ctrl-Z can stop it. The shell reports 'S' when the job stops
    // and puts it back in the foreground (fg) when told 'C'.
    void start_as_job(const std::vector<std::string>& arguments) {
        int reports[2], commands[2];
        ASSERT_EQ(pipe(reports), 0);
        ASSERT_EQ(pipe(commands), 0);
        ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(tcgetattr(terminal, &before), 0);
        child = fork();
        if (child == 0) {
            close(controller);
            login_tty(terminal);
            signal(SIGTTOU, SIG_IGN);
            pid_t job = fork();
            if (job == 0) {
                setpgid(0, 0);
                tcsetpgrp(STDIN_FILENO, getpid());
                signal(SIGTTOU, SIG_DFL);
                exec_program(arguments);
            }
            setpgid(job, job);
            tcsetpgrp(STDIN_FILENO, job);
            for (;;) {
                int status = 0;
                if (waitpid(job, &status, WUNTRACED) != job) _exit(126);
                if (WIFSTOPPED(status)) {
                    tcsetpgrp(STDIN_FILENO, getpgrp());
                    char command = 0;
                    if (write(reports[1], "S", 1) != 1 || read(commands[0], &command, 1) != 1) _exit(125);
                    tcsetpgrp(STDIN_FILENO, job);
                    kill(-job, SIGCONT);
                    continue;
                }
                _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            }
        }
        close(reports[1]);
        close(commands[0]);
        shell_reports = reports[0];
        shell_commands = commands[1];
    }

    // Starts a shell script on the terminal, as its session leader, with
    // the program's path as "$1": the script runs the program, and then
    // whatever reads the terminal after it.
    void start_script(const std::string& script) {
        start_on_terminal([&] {
            for (const std::string& entry : fixed_clock(1)) putenv(strdup(entry.c_str()));
            std::string program = program_path();
            execl("/bin/sh", "sh", "-c", script.c_str(), "sh", program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        });
    }

    [[noreturn]] static void exec_program(const std::vector<std::string>& arguments) {
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        for (const std::string& entry : fixed_clock(1)) {
            putenv(strdup(entry.c_str()));
        }
        std::vector<char*> argv{strdup(program_path().c_str())};
        for (const std::string& argument : arguments) argv.push_back(strdup(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }

    // Reads what the terminal has for the test; false when it had nothing.
    bool read_some() {
        pollfd fd{controller, POLLIN, 0};
        if (poll(&fd, 1, 100) > 0) {
            char chunk[4096];
            ssize_t count = read(controller, chunk, sizeof chunk);
            if (count > 0) {
                seen.append(chunk, static_cast<std::size_t>(count));
                return true;
            }
        }
        return false;
    }

    // Reads until the program has printed `count` prompts; false if it ended first.
    bool await_prompts(int count) {
        std::time_t deadline = std::time(nullptr) + guard_seconds;
        while (prompts() < count && std::time(nullptr) < deadline) {
            if (check_ended()) return prompts() >= count;
            read_some();
        }
        return prompts() >= count;
    }

    int prompts() const { return occurrences(seen, prompt); }

    bool check_ended() {
        if (!ended && waitpid(child, &wait_status, WNOHANG) == child) ended = true;
        return ended;
    }

    // Waits for the program to end (or to stop, with stops = true).
    void await_end(bool stops = false) {
        if (ended) return;
        std::time_t deadline = std::time(nullptr) + guard_seconds;
        while (std::time(nullptr) < deadline) {
            read_some();
            if (waitpid(child, &wait_status, WNOHANG | (stops ? WUNTRACED : 0)) == child) {
                ended = !stops;
                // What the program wrote last may still wait in the
                // terminal, more than one read takes.
                while (read_some()) {
                }
                return;
            }
        }
        kill(child, SIGKILL);
        waitpid(child, &wait_status, 0);
        ended = true;
        ADD_FAILURE() << "the program did not end";
    }

    // The first prompt is out and the terminal is in key mode.
    bool reach_first_pause() { return await_prompts(1) && await_key_mode(); }

    // The prompt comes just before the terminal changes; wait for the change.
    bool await_key_mode() const {
        std::time_t deadline = std::time(nullptr) + guard_seconds;
        while ((attributes().c_lflag & ECHO) != 0 && std::time(nullptr) < deadline) {
            usleep(10 * 1000);
        }
        return (attributes().c_lflag & ECHO) == 0;
    }

    termios attributes() const {
        termios now{};
        tcgetattr(terminal, &now);
        return now;
    }

    void type(const std::string& keys) const {
        ASSERT_EQ(write(controller, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    ~terminal_session() {
        if (child > 0 && !ended) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (controller >= 0) close(controller);
        if (shell_reports >= 0) close(shell_reports);
        if (shell_commands >= 0) close(shell_commands);
        if (terminal >= 0) close(terminal);
    }
};

TEST(Terminal, PauseWaitsForOneKeyWithoutEchoAndRestoresTheTerminal) {
    terminal_session session;
    session.start({"1d6", "10"});
    ASSERT_TRUE(session.reach_first_pause()) << session.seen;
    termios during = session.attributes();
    EXPECT_EQ(during.c_lflag & ECHO, 0u);
    EXPECT_EQ(during.c_lflag & ICANON, 0u);
    EXPECT_NE(during.c_lflag & ISIG, 0u) << "Ctrl-C must still interrupt";
    EXPECT_FALSE(session.check_ended()) << "the pause must wait for a key";

    session.type("k");
    session.await_end();
    ASSERT_TRUE(WIFEXITED(session.wait_status));
    std::string after_prompt = session.seen.substr(session.seen.rfind(prompt) + prompt.size());
    EXPECT_EQ(after_prompt, "") << "the key was echoed";
    EXPECT_TRUE(same_attributes(session.attributes(), session.before));
    // The prompt stands after the last result line, and roll by roll the
    // lines reached the terminal (with its own CR before each LF).
    EXPECT_NE(session.seen.find("1d6 result 10: "), std::string::npos);
}

// A key that sends several bytes, an arrow or a character of UTF-8 of two,
// three or four bytes, answers one pause.
TEST(Terminal, KeyOfSeveralBytesEndsOnlyOnePause) {
    struct key_case {
        const char* what;
        const char* bytes;
    };
    const key_case cases[] = {
        {"an arrow", "\x1b[A"},
        {"a character of two bytes", "\xc3\xa9"},
        {"a character of three bytes (the euro sign)", "\xe2\x82\xac"},
        {"a character of three bytes (a CJK character)", "\xe4\xb8\xad"},
        {"a character of four bytes", "\xf0\x9f\x8e\xb2"},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        terminal_session session;
        session.start({"1d6", "20"});
        ASSERT_TRUE(session.reach_first_pause());
        session.type(c.bytes);
        ASSERT_TRUE(session.await_prompts(2)) << "the key did not end the first pause";
        ASSERT_TRUE(session.await_key_mode());
        // Were the key's other bytes still queued, they would end this pause
        // at once; give them every chance to.
        usleep(300 * 1000);
        EXPECT_FALSE(session.check_ended()) << "the rest of the key ended the second pause";
        session.type("k");
        session.await_end();
        EXPECT_TRUE(WIFEXITED(session.wait_status));
        EXPECT_TRUE(same_attributes(session.attributes(), session.before));
    }
}

// Keys typed before the program started answer its pauses, one a key, as a
// keyboard's type-ahead does; the pause after them waits.
TEST(Terminal, KeysTypedBeforeThePausesAnswerThem) {
    terminal_session session;
    session.typed_ahead = "ab";
    session.start({"1d6", "40"});
    ASSERT_TRUE(session.await_prompts(3)) << "a key typed ahead did not answer a pause";
    ASSERT_TRUE(session.await_key_mode());
    EXPECT_FALSE(session.check_ended()) << "the third pause did not wait";
    session.type("k");
    ASSERT_TRUE(session.await_prompts(4));
    session.type("k");
    session.await_end();
    EXPECT_TRUE(WIFEXITED(session.wait_status));
    EXPECT_TRUE(same_attributes(session.attributes(), session.before));
}

// A pause takes one key, however many bytes it sends, and leaves what was
// typed ahead of it to the next reader, as DOS and the Windows console do:
// here the shell's read after the program.
TEST(Terminal, TypeAheadReachesTheNextReaderWhole) {
    struct typed_case {
        const char* what;
        const char* keys;
    };
    const typed_case cases[] = {
        {"a letter", "kabc def\r"},
        {"an arrow",
         "\x1b[A"
         "abc def\r"},
        {"a function key",
         "\x1b[15~"
         "abc def\r"},
        {"a key pad key",
         "\x1bOP"
         "abc def\r"},
        {"a letter with Alt",
         "\x1bx"
         "abc def\r"},
        {"a character of two bytes",
         "\xc3\xa9"
         "abc def\r"},
        {"a character of four bytes",
         "\xf0\x9f\x8e\xb2"
         "abc def\r"},
    };
    for (const typed_case& c : cases) {
        SCOPED_TRACE(c.what);
        terminal_session session;
        session.start_script("\"$1\" 1d6 10; read line; echo \"after: [$line]\"");
        ASSERT_TRUE(session.reach_first_pause()) << session.seen;
        session.type(c.keys);
        session.await_end();
        EXPECT_NE(session.seen.find("after: [abc def]"), std::string::npos)
            << session.seen.substr(session.seen.rfind(prompt) == std::string::npos ? 0 : session.seen.rfind(prompt));
        EXPECT_TRUE(same_attributes(session.attributes(), session.before));
    }
}

TEST(Terminal, SignalDuringThePauseRestoresTheTerminalAndEndsBySignal) {
    struct signal_case {
        const char* keys;  // typed, or nullptr to send the signal directly
        int signal_number;
    };
    for (signal_case c : {signal_case{"\x03", SIGINT}, {"\x1c", SIGQUIT}, {nullptr, SIGTERM}, {nullptr, SIGHUP}}) {
        SCOPED_TRACE(strsignal(c.signal_number));
        terminal_session session;
        session.start({"1d6", "10"});
        ASSERT_TRUE(session.reach_first_pause());
        if (c.keys) {
            session.type(c.keys);
        } else {
            kill(session.child, c.signal_number);
        }
        session.await_end();
        ASSERT_TRUE(WIFSIGNALED(session.wait_status));
        EXPECT_EQ(WTERMSIG(session.wait_status), c.signal_number);
        EXPECT_TRUE(same_attributes(session.attributes(), session.before));
    }
}

TEST(Terminal, StopDuringThePauseGivesTheTerminalBackUntilContinued) {
    terminal_session session;
    session.start_as_job({"1d6", "10"});
    ASSERT_TRUE(session.reach_first_pause());
    // Twice in the same pause: the second stop must find its handler back.
    for (int stop = 1; stop <= 2; ++stop) {
        SCOPED_TRACE(stop);
        session.type("\x1a");  // Ctrl-Z
        char report = 0;
        ASSERT_EQ(read(session.shell_reports, &report, 1), 1) << "the program did not stop";
        EXPECT_TRUE(same_attributes(session.attributes(), session.before)) << "stopped with the terminal still changed";
        ASSERT_EQ(write(session.shell_commands, "C", 1), 1);  // fg
        EXPECT_TRUE(session.await_key_mode()) << "the pause did not take up again";
        EXPECT_FALSE(session.check_ended());
    }
    session.type("k");
    session.await_end();
    ASSERT_TRUE(WIFEXITED(session.wait_status));
    EXPECT_LT(WEXITSTATUS(session.wait_status), 7) << "a 1d6 result, not a signal";
    EXPECT_TRUE(same_attributes(session.attributes(), session.before));
}

TEST(Terminal, SignalIgnoredFromTheStartStaysIgnoredDuringThePause) {
    terminal_session session;
    session.ignored_signal = SIGHUP;
    session.start({"1d6", "10"});
    ASSERT_TRUE(session.reach_first_pause());
    kill(session.child, SIGHUP);
    usleep(300 * 1000);
    EXPECT_FALSE(session.check_ended()) << "an ignored hang-up ended the pause";
    session.type("k");
    session.await_end();
    ASSERT_TRUE(WIFEXITED(session.wait_status));
    EXPECT_TRUE(same_attributes(session.attributes(), session.before));
}

TEST(Terminal, StopWhileRollingAfterAPauseLeavesTheTerminalAlone) {
    // 1000 dice a roll: the first pause after the 20th roll, then 19 more
    // rolls and no pause.
    terminal_session session;
    session.start_as_job({"1000d1000", "39"});
    ASSERT_TRUE(session.reach_first_pause());
    // The key, then Ctrl-S: the terminal stops taking output, so the
    // program is held in the middle of its rolls when Ctrl-Z comes.
    session.type("k\x13");
    usleep(200 * 1000);
    session.type("\x1a");
    char report = 0;
    ASSERT_EQ(read(session.shell_reports, &report, 1), 1) << "the program did not stop";
    EXPECT_TRUE(same_attributes(session.attributes(), session.before)) << "stopped with the terminal changed";
    ASSERT_EQ(write(session.shell_commands, "C", 1), 1);  // fg
    session.type("\x11");                                 // Ctrl-Q: output flows again
    session.await_end();
    ASSERT_TRUE(WIFEXITED(session.wait_status));
    EXPECT_NE(session.seen.find("1000d1000 result 39: "), std::string::npos);
    EXPECT_TRUE(same_attributes(session.attributes(), session.before)) << "the terminal was left changed";
}

// A keyboard on standard input, but the prompt went to a file or a pipe
// where nobody can see it: print it and go on, and never touch the terminal.
class TerminalInputOutputElsewhere : public ::testing::Test {
protected:
    static std::string expected_output(int rolls) {
        return expected_banner("dieroll") +
               reference_rolls({1, 6, no_operator, 0, static_cast<std::int16_t>(rolls)}, 1, "1d6").text;
    }
};

TEST_F(TerminalInputOutputElsewhere, PipeRunsThroughWithoutAKey) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    terminal_session session;
    session.output = ends[1];
    // Far more than a pipe holds, so that the program is held mid-run, past
    // many prompts, while the terminal is looked at.
    session.start({"1d6", "30000"});
    close(ends[1]);
    std::string output;
    bool sampled_while_running = false;
    std::time_t deadline = std::time(nullptr) + guard_seconds;
    for (pollfd readable{ends[0], POLLIN, 0}; std::time(nullptr) < deadline;) {
        if (poll(&readable, 1, 100) <= 0) continue;
        char chunk[4096];
        ssize_t count = read(ends[0], chunk, sizeof chunk);
        if (count <= 0) break;
        output.append(chunk, static_cast<std::size_t>(count));
        if (output.size() > 200000 && !sampled_while_running) {
            sampled_while_running = !session.check_ended();
            EXPECT_TRUE(same_attributes(session.attributes(), session.before)) << "key mode entered";
        }
    }
    close(ends[0]);
    session.await_end();
    EXPECT_TRUE(sampled_while_running);
    ASSERT_TRUE(WIFEXITED(session.wait_status));
    EXPECT_TRUE(output == expected_output(30000)) << "the output differs from the reference";
    EXPECT_TRUE(same_attributes(session.attributes(), session.before));
    EXPECT_EQ(session.seen, "") << "nothing belongs on the terminal";
}

TEST_F(TerminalInputOutputElsewhere, FileRunsThroughWithoutAKey) {
    char path[] = "/tmp/dieroll-output-XXXXXX";
    int file = mkstemp(path);
    ASSERT_GE(file, 0);
    unlink(path);
    terminal_session session;
    session.output = file;
    session.start({"1d6", "30"});
    session.await_end();
    ASSERT_TRUE(WIFEXITED(session.wait_status));
    std::string output(static_cast<std::size_t>(lseek(file, 0, SEEK_END)), '\0');
    ASSERT_EQ(pread(file, output.data(), output.size(), 0), static_cast<ssize_t>(output.size()));
    close(file);
    EXPECT_EQ(output, expected_output(30));
    EXPECT_TRUE(same_attributes(session.attributes(), session.before));
}

TEST(Terminal, HangUpDuringThePauseEndsTheProgram) {
    terminal_session session;
    session.start({"1d6", "10"});
    ASSERT_TRUE(session.reach_first_pause());
    close(session.controller);  // the terminal goes away: the kernel hangs it up
    session.controller = -1;
    session.await_end();
    ASSERT_TRUE(WIFSIGNALED(session.wait_status)) << "a hang-up must end the program as the signal does";
    EXPECT_EQ(WTERMSIG(session.wait_status), SIGHUP);
    // A hung-up terminal has no attributes left to read (EIO); that the
    // hang-up signal puts them back is checked, with the terminal still
    // there, in SignalDuringThePauseRestoresTheTerminalAndEndsBySignal.
}

}  // namespace

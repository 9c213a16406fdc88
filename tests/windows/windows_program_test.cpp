// dieroll.exe run as a Windows program, byte for byte: each "\n" arrives as
// a carriage return and line feed. The clock is fixed at 1 second by the
// test's environment, which the program inherits.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "command_line_cases.h"
#include "expected_screens.h"
#include "reference_report.h"

namespace {

// What text-mode standard output makes of the program's bytes.
std::string with_crlf(const std::string& text) {
    std::string converted;
    for (char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
}

struct windows_outcome {
    std::string output;
    DWORD exit_code = 0xFFFFFFFF;
};

// Starts dieroll.exe with the given start path as argv[0] (it need not be
// the real one) and the given standard handles; standard error goes with
// the output unless it is given.
bool start_windows(const std::string& start_path, const std::vector<std::string>& arguments, HANDLE input,
                   HANDLE output, PROCESS_INFORMATION& process, HANDLE errors = nullptr) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors != nullptr ? errors : output;
    std::string command = start_path;
    // An empty argument, or one with a space, goes in quotes, which the C
    // runtime's argument splitting takes off again.
    for (const std::string& argument : arguments) {
        bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        command += quoted ? " \"" + argument + "\"" : " " + argument;
    }
    return CreateProcessA(DIEROLL_WINDOWS_BINARY, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &process) != 0;
}

// Reads `from` to its end into `into`, closes it, and waits for the
// process: gives its exit code.
DWORD read_to_end_and_wait(HANDLE from, PROCESS_INFORMATION& process, std::string& into) {
    char chunk[4096];
    DWORD count = 0;
    while (ReadFile(from, chunk, sizeof chunk, &count, nullptr) && count > 0) into.append(chunk, count);
    CloseHandle(from);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exit_code = 0xFFFFFFFF;
    GetExitCodeProcess(process.hProcess, &exit_code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return exit_code;
}

// Runs it with the given standard input (an inheritable handle), or with
// NUL when none is given.
windows_outcome run_windows(const std::string& start_path, const std::vector<std::string>& arguments,
                            HANDLE input = nullptr) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    windows_outcome outcome;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return outcome;
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    HANDLE nothing = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);

    PROCESS_INFORMATION process{};
    bool started = start_windows(start_path, arguments, input != nullptr ? input : nothing, write_end, process);
    CloseHandle(write_end);
    if (started) {
        outcome.exit_code = read_to_end_and_wait(read_end, process, outcome.output);
    } else {
        CloseHandle(read_end);
    }
    CloseHandle(nothing);
    return outcome;
}

const std::string start_path = "Z:\\GAMES\\DIEROLL.EXE";

TEST(WindowsProgram, UsageScreenHasCrLfLineEnds) {
    windows_outcome outcome = run_windows(start_path, {});
    EXPECT_EQ(outcome.output, with_crlf(expected_usage("DIEROLL.EXE", "DIEROLL")));
    EXPECT_EQ(outcome.exit_code, 255u);

    outcome = run_windows("C:dieroll.exe", {"3d6/0"});
    EXPECT_EQ(outcome.output, with_crlf(expected_usage("dieroll.exe", "dieroll")));
    EXPECT_EQ(outcome.exit_code, 255u);

    // As a launcher or a script may pass it to CreateProcess.
    outcome = run_windows("GAMES/ROLL.EXE", {});
    EXPECT_EQ(outcome.output, with_crlf(expected_usage("ROLL.EXE", "ROLL")));
}

TEST(WindowsProgram, RollsTheSameFacesAsEverywhere) {
    windows_outcome outcome = run_windows(start_path, {"3d6"});
    EXPECT_EQ(outcome.output, with_crlf(expected_banner("DIEROLL.EXE") + "\nRolling: 5 5 3 \n3d6 result  1: 13\n\r"));
    EXPECT_EQ(outcome.exit_code, 13u);
}

// The second the test's environment fixes the clock at: 1, or what an
// entry gives in DIEROLL_TEST_SECONDS (2038-01-19 03:14:08 UTC and later);
// the program must seed by it.
TEST(WindowsProgram, RollsByTheFixedClock) {
    const char* given = std::getenv("DIEROLL_TEST_SECONDS");
    long long seconds = given != nullptr ? std::atoll(given) : 1;
    ASSERT_EQ(static_cast<long long>(std::time(nullptr)), seconds) << "the clock is not fixed at the second given";
    windows_outcome outcome = run_windows(start_path, {"1d1000", "3"});
    reference_outcome expected =
        reference_rolls({1, 1000, no_operator, 0, 3}, static_cast<std::uint16_t>(seconds & 0xFFFF), "1d1000");
    EXPECT_EQ(outcome.output, with_crlf(expected_banner("DIEROLL.EXE") + expected.text));
    EXPECT_EQ(outcome.exit_code, static_cast<DWORD>(expected.last_result & 0xFF));
}

TEST(WindowsProgram, ReportsMatchTheFormatStrings) {
    struct run_case {
        std::vector<std::string> arguments;
        roll_request request;
    };
    const run_case cases[] = {
        {{"11d6", "2"}, {11, 6, no_operator, 0, 2}},    // the second face line
        {{"1d6-1000", "3"}, {1, 6, '-', 1000, 3}},      // negative results
        {{"25d6x3", "5"}, {25, 6, 'X', 3, 5}},          // ends with a pause, on NUL
        {{"2D8+1", "12", "more"}, {2, 8, '+', 1, 12}},  // a pause, and an ignored argument
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        windows_outcome outcome = run_windows(start_path, c.arguments);
        reference_outcome expected = reference_rolls(c.request, 1, c.arguments[0]);
        EXPECT_EQ(outcome.output, with_crlf(expected_banner("DIEROLL.EXE") + expected.text));
        EXPECT_EQ(outcome.exit_code, static_cast<DWORD>(expected.last_result & 0xFF));
    }
}

// Each pause takes one byte of a file of keys and no more, so that a batch
// file can hand the rest of the file to the next command.
TEST(WindowsProgram, PauseTakesOneByteOfAFileOfKeys) {
    char folder[MAX_PATH];
    char path[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
    ASSERT_NE(GetTempFileNameA(folder, "key", 0, path), 0u);
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE keys = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(keys, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(keys, "abcdefgh", 8, &written, nullptr) && written == 8);
    SetFilePointer(keys, 0, nullptr, FILE_BEGIN);

    windows_outcome outcome = run_windows(start_path, {"1d6", "30"}, keys);  // three pauses
    EXPECT_EQ(SetFilePointer(keys, 0, nullptr, FILE_CURRENT), 3u) << "one byte a pause, no more";
    reference_outcome expected = reference_rolls({1, 6, no_operator, 0, 30}, 1, "1d6");
    EXPECT_EQ(outcome.output, with_crlf(expected_banner("DIEROLL.EXE") + expected.text));
    CloseHandle(keys);
    DeleteFileA(path);
}

TEST(WindowsProgram, EndsEveryRowOfTheTableAsItSays) {
    for (const command_line_case& c : command_line_cases()) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        windows_outcome outcome = run_windows(start_path, c.arguments);
        EXPECT_EQ(outcome.exit_code, static_cast<DWORD>(c.status));
        if (c.shows_usage) {
            EXPECT_EQ(outcome.output, with_crlf(expected_usage("DIEROLL.EXE", "DIEROLL")));
        }
    }
}

// Output that cannot be written is said once on standard error, in the
// system's words, and the status is still the roll.
TEST(WindowsProgram, SaysWhenOutputIsLost) {
    struct lost_case {
        const char* what;
        const char* path;
        DWORD access;
        const char* reason;
    };
    const lost_case cases[] = {
        {"a full disk", "Z:\\dev\\full", GENERIC_WRITE, "No space left on device"},
        {"a file open for reading only", "NUL", GENERIC_READ, "Bad file descriptor"},
        {"no standard output at all", nullptr, 0, "Bad file descriptor"},
    };
    for (const lost_case& c : cases) {
        SCOPED_TRACE(c.what);
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE output = c.path == nullptr ? nullptr
                                          : CreateFileA(c.path, c.access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                                        OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(output, INVALID_HANDLE_VALUE);
        HANDLE nothing =
            CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        HANDLE read_end = nullptr, write_end = nullptr;
        ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inherit, 0));
        SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(start_windows(start_path, {"1d1+41", "30"}, nothing, output, process, write_end));
        CloseHandle(write_end);
        std::string errors;
        DWORD exit_code = read_to_end_and_wait(read_end, process, errors);
        CloseHandle(nothing);
        if (output != nullptr) CloseHandle(output);
        EXPECT_EQ(errors, std::string("DIEROLL: cannot write the rolls: ") + c.reason + "\r\n");
        EXPECT_EQ(exit_code, 42u);
    }
}

// A program that drives dieroll through pipes answers a pause only once it
// has read its prompt: each prompt must reach the pipe before the read.
TEST(WindowsProgram, PromptReachesAPipeBeforeThePauseReads) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out_read = nullptr, out_write = nullptr, in_read = nullptr, in_write = nullptr;
    ASSERT_TRUE(CreatePipe(&out_read, &out_write, &inherit, 0));
    ASSERT_TRUE(CreatePipe(&in_read, &in_write, &inherit, 0));
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(start_windows(start_path, {"1d6", "30"}, in_read, out_write, process));
    CloseHandle(out_write);
    CloseHandle(in_read);

    const std::string prompt = "Press any key...";
    std::string output;
    // Only a guard against a hang; the program's output says when to answer.
    const ULONGLONG deadline = GetTickCount64() + 120000;
    for (int answered = 0; answered < 3 && GetTickCount64() < deadline;) {
        DWORD available = 0;
        if (!PeekNamedPipe(out_read, nullptr, 0, nullptr, &available, nullptr)) break;
        if (available == 0) {
            Sleep(10);
            continue;
        }
        char chunk[4096];
        DWORD count = 0;
        if (!ReadFile(out_read, chunk, sizeof chunk, &count, nullptr)) break;
        output.append(chunk, count);
        if (occurrences(output, prompt) > answered) {
            DWORD written = 0;
            WriteFile(in_write, "k", 1, &written, nullptr);
            ++answered;
        }
    }
    EXPECT_EQ(occurrences(output, prompt), 3) << "a prompt did not reach the pipe before its pause read";
    CloseHandle(in_write);  // also ends a program still waiting
    DWORD exit_code = read_to_end_and_wait(out_read, process, output);
    reference_outcome expected = reference_rolls({1, 6, no_operator, 0, 30}, 1, "1d6");
    EXPECT_EQ(output, with_crlf(expected_banner("DIEROLL.EXE") + expected.text));
    EXPECT_EQ(exit_code, static_cast<DWORD>(expected.last_result & 0xFF));
}

}  // namespace

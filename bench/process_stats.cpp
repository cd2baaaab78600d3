/*
 * Runs a command as a child process and measures it from the parent with a steady clock. Both
 * entry points take the time just before the fork, so process creation is part of the result. One
 * waits for the child's end and passes its exit status on; the other polls for a file and reaps
 * the child afterwards.
 */
#include "bench/process_stats.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace kyrc {
namespace {

using Clock = std::chrono::steady_clock;

pid_t Start(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        std::perror(argv[0]);
        // Reached only when execvp failed. _exit leaves the stdio buffers copied from the parent
        // unflushed, so its output is not written twice; 127 is the shell's code for a command not
        // found.
        _exit(127);
    }
    return pid;
}

// A child ended by a signal gets the shell's code, 128 plus the signal: SIGKILL, 9, gives 137.
int ExitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int RunTimed(int argc, char** argv) {
    if (argc < 2) return 2;
    const auto start = Clock::now();
    const pid_t pid = Start(argv + 1);
    if (pid < 0) return 1;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return 1;
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    std::printf("%lld %ld\n", static_cast<long long>(us), usage.ru_maxrss);
    return ExitStatus(status);
}

int RunUntilFile(int argc, char** argv) {
    if (argc < 4) return 2;
    const char* file = argv[1];
    const auto timeout = std::chrono::milliseconds(std::atol(argv[2]));
    const auto start = Clock::now();
    const pid_t pid = Start(argv + 3);
    if (pid < 0) return 1;
    bool found = false;
    struct stat st {};
    while (Clock::now() - start < timeout) {
        // The file must not exist beforehand, or the first check succeeds at once. The 200 µs
        // sleep below limits the resolution.
        if (stat(file, &st) == 0) {
            found = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    if (found) {
        std::printf("%lld\n", static_cast<long long>(us));
    } else {
        std::printf("timeout\n");
    }
    // Lets a reader of a pipe see the result while the command is still running.
    std::fflush(stdout);
    int status = 0;
    // After a timeout the child is not killed, so this lasts until it ends by itself; its status
    // has no part in the result.
    waitpid(pid, &status, 0);
    return found ? 0 : 1;
}

}  // namespace kyrc

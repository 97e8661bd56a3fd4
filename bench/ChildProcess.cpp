/*
 * Starts a program, waits until it ends or its time runs out, and gives back its wall-clock time,
 * peak memory and exit status. RunChild blocks SIGCHLD before it spawns, then alternates a
 * non-blocking wait4, which tells whether the child has ended, with a sleep in sigtimedwait that
 * the signal or the deadline ends. Failures it detects are thrown as std::runtime_error.
 */
#include "bench/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <stdexcept>

extern char** environ;

namespace talvo::bench {

namespace {

// SIGCHLD stays blocked for the benchmark's lifetime, so that sigtimedwait can wait for the end of
// a child with a bound instead of polling it.
void BlockChildSignal()
{
    // The static initialiser runs once and later calls reuse its result; the mask it changes is
    // that of the thread making the first call.
    static const bool blocked = [] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGCHLD);
        return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
    }();
    if (!blocked) {
        throw std::runtime_error("cannot block SIGCHLD");
    }
}

// True means only that a SIGCHLD was taken, perhaps one left pending by an earlier child, so the
// caller must ask wait4 again; false means that the deadline has passed.
bool WaitForChildSignal(std::chrono::steady_clock::time_point deadline)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCHLD);
    for (;;) {
        // Worked out afresh on each pass, so an interrupted wait does not push the deadline back.
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            return false;
        }
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        // With 2.5 s left this gives 2 s and 500000000 ns, as the nanosecond part must stay below
        // one second.
        const timespec timeout{static_cast<time_t>(nanoseconds / 1000000000),
                               static_cast<long>(nanoseconds % 1000000000)};
        if (sigtimedwait(&set, nullptr, &timeout) == SIGCHLD) {
            return true;
        }
        if (errno != EAGAIN && errno != EINTR) {
            throw std::runtime_error("sigtimedwait failed");
        }
    }
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& args, const std::string& outputPath,
                  std::optional<double> timeLimitSeconds)
{
    // This must precede the spawn: the signal of a child that ends at once then stays pending
    // until sigtimedwait takes it.
    BlockChildSignal();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with the signal mask of an ordinary program.
    sigset_t empty;
    sigemptyset(&empty);
    posix_spawnattr_setsigmask(&attributes, &empty);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        // The pointers borrow the strings of args, which outlive the spawn call.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }

    ChildRun run;
    int status = 0;
    rusage usage{};
    const auto deadline = timeLimitSeconds ? start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(*timeLimitSeconds))
                                           : std::chrono::steady_clock::time_point::max();
    for (;;) {
        const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid) {
            break;
        }
        if (ended < 0 && errno != EINTR) {
            throw std::runtime_error("wait4 failed");
        }
        if (!WaitForChildSignal(deadline) && ::wait4(pid, &status, WNOHANG, &usage) != pid) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            run.timedOut = true;
            break;
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.maxRssKilobytes = usage.ru_maxrss;
    // A child ended by a signal has no exit code to extract, so exitStatus stays empty.
    if (!run.timedOut && WIFEXITED(status)) {
        run.exitStatus = WEXITSTATUS(status);
    }
    return run;
}

}  // namespace talvo::bench

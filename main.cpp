// Writes one line to standard output and ends.
#include <cstdint>

// HAVE_SIGPROCMASK, from the build: this system has signals, and a write
// can raise one. Windows and WASI have none to hold back.
#ifdef HAVE_SIGPROCMASK
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <initializer_list>
#ifdef __linux__
#include <sys/syscall.h>
#endif
#endif

#include "print.hpp"

int main()
{
    constexpr std::int64_t value = 84;

#ifdef HAVE_SIGPROCMASK
    // A write can raise a signal on its way to failing: SIGPIPE for a reader
    // that has gone, SIGXFSZ past the file size limit, and for a stream set
    // to signal its owner SIGIO, or any signal at all that its opener chose
    // (F_SETSIG). So every signal is held back, each left pending while the
    // write returns its error, except those that a person, a supervisor or a
    // time-out sends to stop us, and job control's: a background job that
    // may not write to its terminal is stopped by SIGTTOU until it may.
    // Even one of those is held back when it is the one our output was set
    // to raise, since then our own write would end or stop us with it.
    // SIGKILL and SIGSTOP cannot be held back at all.
    int raised_by_output = 0; // SIGIO, held already
#ifdef F_GETSIG
    raised_by_output = fcntl(STDOUT_FILENO, F_GETSIG);
#endif
    sigset_t held;
    std::memset(&held, 0xff, sizeof held);
    for (const int stop : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) {
        if (stop != raised_by_output) {
            sigdelset(&held, stop);
        }
    }
#ifdef SYS_rt_sigprocmask
    // The kernel's own call, given every bit: the C library's sigprocmask
    // may leave out the signals it keeps for itself (glibc does), and an
    // output can be set to raise those too. The kernel's set holds signals 1
    // to _NSIG - 1, one bit each, in whole bytes.
    syscall(SYS_rt_sigprocmask, long{SIG_BLOCK}, &held, nullptr, long{(_NSIG - 1 + 7) / 8});
#else
    sigprocmask(SIG_BLOCK, &held, nullptr);
#endif
#endif

    // Whatever became of the write, there is nothing to tell and nobody to
    // tell it to: the line is all we say, and the exit status stays 0.
    static_cast<void>(io::print(io::standard_output(), "Print the package works and the value is: %v\n ", value));
    return 0;
}

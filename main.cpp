// Writes one line to standard output and ends.
#include <cstdint>

// HAVE_SIGPROCMASK, from the build: this system has signals, and a write
// can raise one. Windows and WASI have none to hold back.
#ifdef HAVE_SIGPROCMASK
#include <csignal>
#include <cstring>
#include <initializer_list>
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
    // SIGKILL and SIGSTOP cannot be held back at all.
    //
    // The set starts with every bit, not from sigfillset, which leaves out
    // the signals the C library keeps for itself: nothing here uses them,
    // and a stream can be set to raise them too. A library that will not
    // have its own held back (glibc) takes them out again.
    sigset_t held;
    std::memset(&held, 0xff, sizeof held);
    for (const int stop : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) {
        sigdelset(&held, stop);
    }
    sigprocmask(SIG_BLOCK, &held, nullptr);
#endif

    // Whatever became of the write, there is nothing to tell and nobody to
    // tell it to: the line is all we say, and the exit status stays 0.
    static_cast<void>(io::print(io::standard_output(), "Print the package works and the value is: %v\n ", value));
    return 0;
}

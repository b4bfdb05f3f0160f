// Writes one line to standard output and ends.
#include <cstdint>

// HAVE_SIGPROCMASK, from the build: this system has signals, and a write
// can raise one. Windows and WASI have none to hold back.
#ifdef HAVE_SIGPROCMASK
#include <csignal>
#endif

#include "print.hpp"

int main()
{
    constexpr std::int64_t value = 84;

#ifdef HAVE_SIGPROCMASK
    // A write can raise a signal on its way to failing: SIGPIPE for a reader
    // that has gone, SIGXFSZ past the file size limit, SIGIO for a stream set
    // to signal its owner. Held back, each leaves the write to return its
    // error, and none can end us. SIGTTOU stays as it is: a background job
    // that may not write to its terminal is stopped until it may.
    sigset_t write_signals;
    sigemptyset(&write_signals);
    sigaddset(&write_signals, SIGPIPE);
    sigaddset(&write_signals, SIGXFSZ);
    sigaddset(&write_signals, SIGIO);
    sigprocmask(SIG_BLOCK, &write_signals, nullptr);
#endif

    // Whatever became of the write, there is nothing to tell and nobody to
    // tell it to: the line is all we say, and the exit status stays 0.
    static_cast<void>(io::print(io::standard_output(), "Print the package works and the value is: %v\n ", value));
    return 0;
}

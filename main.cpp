// Writes one line to standard output and ends.
#include <cstdint>

#ifndef _WIN32
#include <csignal>
#endif

#include "print.hpp"

int main()
{
    constexpr std::int64_t value = 84;

#ifndef _WIN32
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

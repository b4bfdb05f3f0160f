// The contract suite's two halves: the case table and its checks
// (contract.cpp), which are the same on every system, and the layer that
// starts the program with the standard streams and set-up a case names and
// observes what it did (posix.cpp, windows.cpp), which is each system's own.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace contract {

constexpr std::string_view expected_line = "Print the package works and the value is: 84\n ";

enum class input { null_device, closed, empty_pipe, terminal };

enum class output {
    // Where the line arrives.
    file,
    appended_file,   // opened for appending, at the start of a file that holds "kept\n"
    pipe,            // an anonymous pipe
    messages,        // one message per write request: SOCK_SEQPACKET, or a message-mode named pipe
    named_pipe,      // a FIFO opened for reading and writing
    stream_socket,   // AF_UNIX
    datagram_socket, // AF_UNIX SOCK_DGRAM, connected
    tcp_connection,  // on loopback
    udp_socket,      // on loopback, connected
    terminal,        // a terminal, or a console
    null_device,     // /dev/null, or NUL
    // Where the write fails.
    closed,         // no descriptor, or a NULL handle
    invalid_handle, // INVALID_HANDLE_VALUE
    read_only,      // open, without write access
    directory,
    event_counter,      // an eventfd, which takes 8-byte writes alone
    sealed_file,        // a memfd sealed against writing
    full_device,        // /dev/full
    full_pipe,          // O_NONBLOCK, no room left
    blocked_pipe,       // no room left, and the write waits for it
    broken_pipe,        // the reader has gone
    socket_peer_gone,   // AF_UNIX stream
    datagram_peer_gone, // AF_UNIX datagram
    unconnected_socket, // AF_UNIX stream, never connected
    unconnected_tcp,    // never connected
    udp_no_destination, // never connected, so no address to send to
    reset_tcp,          // the peer closed with a reset
    hung_up_terminal,   // the controlling side has closed
};

// What the caller arranges for the started process; each survives exec.
enum class before {
    nothing,
    file_size_limit_zero,       // RLIMIT_FSIZE 0
    small_file_size_limit,      // RLIMIT_FSIZE below the line's length
    every_signal_blocked,       // the blocked-signal mask
    every_signal_ignored,       // SIG_IGN for every signal that can be ignored
    signals_its_owner,          // O_ASYNC on standard output, owned by the program: SIGIO, or
                                // F_SETSIG's choice, the case's signal
    background_job,             // a background job of its terminal, with TOSTOP
    orphaned_background_job,    // the same, in a process group with no parent in the session
    no_console,                 // DETACHED_PROCESS
    sent_a_signal_once_blocked, // another process sends it the case's signal once it waits
                                // in its write: one that stops a program must end it
};

enum class environment { inherited, empty, foreign };

constexpr std::size_t file_size_limit = 20;
constexpr std::string_view kept = "kept\n"; // what a file opened for appending held before

struct contract_case {
    std::string name;
    output out;
    before setup = before::nothing;
    input in = input::null_device;
    environment env = environment::inherited;
    std::vector<std::string> args = {};
    std::string_view expect = expected_line; // what the output holds afterwards, where it can be read
    int copies = 1;                          // started at once, each with streams of its own
    int signal = 0;                          // what signals_its_owner or sent_a_signal_once_blocked names
};

// Every case: the table, and one of signals_its_owner for each signal from 1
// to SIGRTMAX that can be held back.
std::vector<contract_case> every_case();

// What a run left behind. bytes and writes are empty where the output could
// not be observed; writes can only be counted on an output that keeps
// message boundaries.
struct run_result {
    bool ended = false;
    int status = -1;
    int signal = 0; // POSIX: the signal that ended it
    std::optional<std::string> bytes;
    std::optional<int> writes;
    std::string standard_error;
};

// How GoogleTest shows a case: by its name.
inline void PrintTo(const contract_case& c, std::ostream* out) // NOLINT(readability-identifier-naming): GoogleTest's
{
    *out << c.name;
}

// Why a case cannot be set up on this system, or empty when it can.
std::string not_applicable(const contract_case& c);

// Starts c.copies of the program as command says, all at once, arranged as c
// says, waits for each to end or for the time limit, and reports each.
std::vector<run_result> start(const contract_case& c, const std::vector<std::string>& command);

// How long a run may take before it is ended and its case fails.
constexpr int time_limit_seconds = 30;

} // namespace contract

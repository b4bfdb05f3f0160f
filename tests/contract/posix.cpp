// Starting the program on POSIX: fork, set up what the case names, exec,
// and read back what reached the program's output.

#include "contract.hpp"

#include "../blocked_in_write.hpp"
#include "owned.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

namespace contract {
namespace {

[[noreturn]] void fail_setup(const char* what)
{
    static_cast<void>(std::fprintf(stderr, "contract: %s: %s\n", what, std::strerror(errno)));
    std::abort();
}

struct descriptors {
    using value_type = int;
    static constexpr int none = -1;
    static bool is_open(int value) { return value >= 0; }
    static void close(int value) { ::close(value); }
    [[noreturn]] static void fail_setup(const char* what) { contract::fail_setup(what); }
};
using fd = owned<descriptors>;

std::pair<fd, fd> make_pipe()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        fail_setup("pipe");
    }
    return {fd{ends[0]}, fd{ends[1]}};
}

// Two connected AF_UNIX sockets of the type given: {the suite's, the program's}.
std::pair<fd, fd> make_socket_pair(int type)
{
    int ends[2];
    if (::socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends) != 0) {
        fail_setup("socketpair");
    }
    return {fd{ends[0]}, fd{ends[1]}};
}

// A terminal in raw mode, so that it passes bytes as they are written.
std::pair<fd, fd> make_terminal()
{
    int controller = -1;
    int terminal = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&controller, &terminal, nullptr, &raw, nullptr) != 0) {
        fail_setup("openpty");
    }
    ::fcntl(controller, F_SETFD, FD_CLOEXEC);
    ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
    return {fd{controller}, fd{terminal}};
}

// A socket of the type given, bound to a free port on loopback.
fd make_loopback_socket(int type, sockaddr_in& address)
{
    fd socket{::socket(AF_INET, type | SOCK_CLOEXEC, 0)};
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* const generic = reinterpret_cast<sockaddr*>(&address); // NOLINT(*-reinterpret-cast): the sockets API
    if (::bind(socket.get(), generic, size) != 0 || ::getsockname(socket.get(), generic, &size) != 0) {
        fail_setup("bind");
    }
    return socket;
}

void connect_to(const fd& socket, const sockaddr_in& address)
{
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), // NOLINT(*-reinterpret-cast)
                  sizeof address) != 0) {
        fail_setup("connect");
    }
}

// A TCP connection on loopback: {the suite's end, the program's}.
std::pair<fd, fd> make_tcp_connection()
{
    sockaddr_in address{};
    const fd listener = make_loopback_socket(SOCK_STREAM, address);
    if (::listen(listener.get(), 1) != 0) {
        fail_setup("listen");
    }
    fd client{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    connect_to(client, address);
    return {fd{::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC)}, std::move(client)};
}

fd make_temporary_file()
{
    char name[] = "/tmp/contract-XXXXXX";
    const int file = ::mkostemp(name, O_CLOEXEC);
    if (file >= 0) {
        ::unlink(name);
    }
    return fd{file};
}

// A FIFO opened for both reading and writing: one open file, on which the
// program's write is also input.
fd make_named_pipe()
{
    char folder[] = "/tmp/contract-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        fail_setup("mkdtemp");
    }
    const std::string name = std::string{folder} + "/fifo";
    if (::mkfifo(name.c_str(), 0600) != 0) {
        fail_setup("mkfifo");
    }
    fd fifo{::open(name.c_str(), O_RDWR | O_CLOEXEC)};
    ::unlink(name.c_str());
    ::rmdir(folder);
    return fifo;
}

std::string read_file(const fd& file)
{
    std::string bytes;
    char chunk[4096];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(file.get(), chunk, sizeof chunk, at);
        if (got <= 0) {
            return bytes;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
        at += got;
    }
}

// Whatever is waiting in a pipe, socket or terminal; the writer has ended by now.
std::string drain(const fd& stream)
{
    std::string bytes;
    char chunk[4096];
    ::fcntl(stream.get(), F_SETFL, O_NONBLOCK);
    for (;;) {
        const ssize_t got = ::read(stream.get(), chunk, sizeof chunk);
        if (got <= 0) {
            return bytes;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

// Every message waiting on a packet or datagram socket: one per write request.
std::pair<std::string, int> drain_messages(const fd& socket)
{
    std::string bytes;
    int messages = 0;
    char packet[65536];
    for (;;) {
        const ssize_t got = ::recv(socket.get(), packet, sizeof packet, MSG_DONTWAIT);
        if (got < 0) {
            return {bytes, messages};
        }
        bytes.append(packet, static_cast<std::size_t>(got));
        ++messages;
    }
}

std::vector<char*> pointers_to(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> environment_for(environment env)
{
    std::vector<std::string> variables;
    if (env == environment::empty) {
        return variables;
    }
    for (char** v = environ; *v != nullptr; ++v) {
        variables.emplace_back(*v);
    }
    if (env == environment::foreign) {
        for (const char* v : {"LC_ALL=de_DE.UTF-8", "LANG=tr_TR.UTF-8", "LC_NUMERIC=ar_EG.UTF-8",
                              "TZ=Pacific/Kiritimati", "POSIXLY_CORRECT=1", "TERM=dumb", "COLUMNS=1"}) {
            variables.emplace_back(v);
        }
    }
    return variables;
}

// In a started process: ends it as the wait status of one of its children ended.
[[noreturn]] void end_as(int wait_status)
{
    if (WIFSIGNALED(wait_status)) {
        static_cast<void>(std::signal(WTERMSIG(wait_status), SIG_DFL));
        static_cast<void>(::raise(WTERMSIG(wait_status)));
    }
    ::_exit(WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 125);
}

// In a started process whose standard output is a terminal: makes that its
// controlling terminal, in a session of its own, with TOSTOP set, and runs
// the program as a background job of it. Ends as the program ends.
[[noreturn]] void run_as_background_job(bool orphaned, const std::vector<char*>& argv, const std::vector<char*>& envp)
{
    termios settings{};
    if (::setsid() < 0 || ::ioctl(STDOUT_FILENO, TIOCSCTTY, 0) != 0 || ::tcgetattr(STDOUT_FILENO, &settings) != 0) {
        ::_exit(126);
    }
    settings.c_lflag |= TOSTOP;
    ::tcsetattr(STDOUT_FILENO, TCSANOW, &settings);

    pid_t foreground = 0; // holds the terminal while the program is in the background
    if (orphaned) {
        // This session leader and the program stay in one group, whose only
        // parent outside it is the suite, in another session: orphaned.
        foreground = ::fork();
        if (foreground == 0) {
            ::setpgid(0, 0);
            ::pause();
            ::_exit(0);
        }
        ::setpgid(foreground, foreground);
        ::tcsetpgrp(STDOUT_FILENO, foreground);
    }
    const pid_t job = ::fork();
    if (job == 0) {
        if (!orphaned) {
            ::setpgid(0, 0); // a group of its own, behind this one
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (!orphaned) {
        ::setpgid(job, job);
    }
    int status = 0;
    ::waitpid(job, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        // Stopped for writing from the background: bring it to the
        // foreground and let it go on, as a shell's fg does.
        ::tcsetpgrp(STDOUT_FILENO, job);
        ::kill(-job, SIGCONT);
        ::waitpid(job, &status, 0);
    }
    if (orphaned) {
        ::kill(foreground, SIGKILL);
        ::waitpid(foreground, nullptr, 0);
    }
    end_as(status);
}

// In a started process, after its standard streams are in place: what the
// caller arranges before exec. Returns for the setups that exec right away.
void arrange(const contract_case& c)
{
    const before setup = c.setup;
    rlimit file_size{};
    ::getrlimit(RLIMIT_FSIZE, &file_size);
    sigset_t every{};
    ::sigfillset(&every);
    switch (setup) {
    case before::nothing:
    case before::background_job:
    case before::orphaned_background_job:
    case before::no_console:
    case before::sent_a_signal_once_blocked:
        break;
    case before::file_size_limit_zero:
    case before::small_file_size_limit:
        file_size.rlim_cur = setup == before::file_size_limit_zero ? 0 : file_size_limit;
        ::setrlimit(RLIMIT_FSIZE, &file_size);
        break;
    case before::every_signal_blocked:
        ::sigprocmask(SIG_SETMASK, &every, nullptr);
        break;
    case before::every_signal_ignored:
        for (int signal = 1; signal < NSIG; ++signal) {
            static_cast<void>(std::signal(signal, SIG_IGN)); // fails for those that cannot be
        }
        break;
    case before::signals_its_owner:
        ::fcntl(STDOUT_FILENO, F_SETOWN, ::getpid());
#ifdef F_SETSIG
        if (c.signal != 0) {
            ::fcntl(STDOUT_FILENO, F_SETSIG, c.signal);
        }
#endif
        ::fcntl(STDOUT_FILENO, F_SETFL, ::fcntl(STDOUT_FILENO, F_GETFL) | O_ASYNC);
        break;
    }
}

// Starts the program with in and out as its standard input and output and
// errors as its standard error, arranged as the case says. A descriptor of
// -1 leaves that stream closed.
pid_t launch(const contract_case& c, const std::vector<std::string>& command, int in, int out, int errors)
{
    std::vector<std::string> argv = command;
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::vector<std::string> envp = environment_for(c.env);
    auto argv_pointers = pointers_to(argv);
    auto envp_pointers = pointers_to(envp);

    const pid_t child = ::fork();
    if (child < 0) {
        fail_setup("fork");
    }
    if (child == 0) {
        // The program gets signals as a shell would give them: SIGPIPE at its
        // default and nothing blocked, whatever this suite inherited; then
        // the case's own set-up.
        static_cast<void>(std::signal(SIGPIPE, SIG_DFL));
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int target = 0; const int source : std::array{in, out, errors}) {
            if (source < 0) {
                ::close(target);
            } else if (::dup2(source, target) < 0) {
                ::_exit(126);
            }
            ++target;
        }
        if (c.setup == before::background_job || c.setup == before::orphaned_background_job) {
            run_as_background_job(c.setup == before::orphaned_background_job, argv_pointers, envp_pointers);
        }
        arrange(c);
        ::execve(argv_pointers[0], argv_pointers.data(), envp_pointers.data());
        ::_exit(127);
    }
    return child;
}

// Waits for a started program until the deadline, then ends it.
run_result wait_for(pid_t child, std::chrono::steady_clock::time_point deadline)
{
    run_result result;
    int wait_status = 0;
    while (::waitpid(child, &wait_status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &wait_status, 0);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.ended = true;
    if (WIFEXITED(wait_status)) {
        result.status = WEXITSTATUS(wait_status);
    } else if (WIFSIGNALED(wait_status)) {
        result.signal = WTERMSIG(wait_status);
    }
    return result;
}

// How the suite reads what reached an output, once the program has ended.
enum class observe { nothing, file, stream, messages };

// A standard output for the program, with the suite's way of reading it.
struct prepared_output {
    fd out;
    fd reader; // the suite's end of a pipe, socket or terminal
    observe how = observe::nothing;
};

prepared_output prepare(output kind)
{
    prepared_output p;
    switch (kind) {
    case output::file:
        p.out = make_temporary_file();
        p.how = observe::file;
        break;
    case output::appended_file:
        p.out = make_temporary_file();
        if (::write(p.out.get(), kept.data(), kept.size()) != static_cast<ssize_t>(kept.size())) {
            fail_setup("write");
        }
        ::lseek(p.out.get(), 0, SEEK_SET);
        ::fcntl(p.out.get(), F_SETFL, O_APPEND);
        p.how = observe::file;
        break;
    case output::pipe:
        std::tie(p.reader, p.out) = make_pipe();
        p.how = observe::stream;
        break;
    case output::named_pipe:
        p.out = make_named_pipe();
        p.reader = fd{::fcntl(p.out.get(), F_DUPFD_CLOEXEC, 3)};
        p.how = observe::stream;
        break;
    case output::stream_socket:
        std::tie(p.reader, p.out) = make_socket_pair(SOCK_STREAM);
        p.how = observe::stream;
        break;
    case output::messages:
        std::tie(p.reader, p.out) = make_socket_pair(SOCK_SEQPACKET);
        p.how = observe::messages;
        break;
    case output::datagram_socket:
        std::tie(p.reader, p.out) = make_socket_pair(SOCK_DGRAM);
        p.how = observe::messages;
        break;
    case output::tcp_connection:
        std::tie(p.reader, p.out) = make_tcp_connection();
        p.how = observe::stream;
        break;
    case output::udp_socket: {
        sockaddr_in address{};
        p.reader = make_loopback_socket(SOCK_DGRAM, address);
        p.out = fd{::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
        connect_to(p.out, address);
        p.how = observe::messages;
        break;
    }
    case output::terminal:
        std::tie(p.reader, p.out) = make_terminal();
        p.how = observe::stream;
        break;
    case output::null_device:
        p.out = fd{::open("/dev/null", O_WRONLY | O_CLOEXEC)};
        break;
    case output::closed:
    case output::invalid_handle:
        break;
    case output::read_only:
        p.out = make_temporary_file();
        p.out = fd{::open(("/proc/self/fd/" + std::to_string(p.out.get())).c_str(), O_RDONLY | O_CLOEXEC)};
        break;
    case output::directory:
        p.out = fd{::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        break;
    case output::event_counter:
        p.out = fd{::eventfd(0, EFD_CLOEXEC)};
        break;
    case output::sealed_file:
        p.out = fd{::memfd_create("contract", MFD_CLOEXEC | MFD_ALLOW_SEALING)};
        ::fcntl(p.out.get(), F_ADD_SEALS, F_SEAL_WRITE);
        p.how = observe::file;
        break;
    case output::full_device:
        p.out = fd{::open("/dev/full", O_WRONLY | O_CLOEXEC)};
        break;
    case output::full_pipe:
    case output::blocked_pipe:
        std::tie(p.reader, p.out) = make_pipe();
        ::fcntl(p.out.get(), F_SETFL, O_NONBLOCK);
        while (::write(p.out.get(), "x", 1) == 1) {
        }
        if (kind == output::blocked_pipe) {
            ::fcntl(p.out.get(), F_SETFL, 0);
        }
        break;
    case output::broken_pipe:
        std::tie(p.reader, p.out) = make_pipe();
        p.reader.reset();
        break;
    case output::socket_peer_gone:
        std::tie(p.reader, p.out) = make_socket_pair(SOCK_STREAM);
        p.reader.reset();
        break;
    case output::datagram_peer_gone:
        std::tie(p.reader, p.out) = make_socket_pair(SOCK_DGRAM);
        p.reader.reset();
        break;
    case output::unconnected_socket:
        p.out = fd{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
        break;
    case output::unconnected_tcp:
        p.out = fd{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
        break;
    case output::udp_no_destination:
        p.out = fd{::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
        break;
    case output::reset_tcp: {
        std::tie(p.reader, p.out) = make_tcp_connection();
        const linger abort_on_close{1, 0};
        ::setsockopt(p.reader.get(), SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close);
        p.reader.reset();
        pollfd reset{p.out.get(), POLLIN, 0};
        ::poll(&reset, 1, 1000); // the reset has arrived once the socket is readable
        break;
    }
    case output::hung_up_terminal:
        std::tie(p.reader, p.out) = make_terminal();
        p.reader.reset();
        break;
    }
    return p;
}

// One started program and the streams the suite holds for it.
struct started {
    fd in;
    fd in_writer; // held open so that an empty pipe stays open
    fd in_controller;
    prepared_output output;
    fd errors;
    pid_t pid = -1;
};

void launch(started& s, const contract_case& c, const std::vector<std::string>& command)
{
    switch (c.in) {
    case input::null_device:
        s.in = fd{::open("/dev/null", O_RDONLY | O_CLOEXEC)};
        break;
    case input::closed:
        break;
    case input::empty_pipe:
        std::tie(s.in, s.in_writer) = make_pipe();
        break;
    case input::terminal:
        std::tie(s.in_controller, s.in) = make_terminal();
        break;
    }
    s.output = prepare(c.out);
    s.errors = make_temporary_file();
    s.pid = launch(c, command, s.in.get(), s.output.out.get(), s.errors.get());
}

run_result finish(started& s, std::chrono::steady_clock::time_point deadline)
{
    run_result result = wait_for(s.pid, deadline);
    result.standard_error = read_file(s.errors);
    prepared_output& p = s.output;
    switch (p.how) {
    case observe::nothing:
        break;
    case observe::file:
        result.bytes = read_file(p.out);
        break;
    case observe::stream:
        p.out.reset();
        result.bytes = drain(p.reader);
        break;
    case observe::messages:
        std::tie(result.bytes, result.writes) = drain_messages(p.reader);
        break;
    }
    return result;
}

// Descriptors 0 to 2 stay taken, so that none of the suite's own lands there
// and is mistaken for the one the program should get.
const bool standard_descriptors_taken = [] {
    for (int standard = 0; standard < 3; ++standard) {
        if (::fcntl(standard, F_GETFD) < 0) {
            ::open("/dev/null", O_RDWR); // NOLINT(android-cloexec-open): kept open on purpose
        }
    }
    return true;
}();

} // namespace

std::string not_applicable(const contract_case& c)
{
    if (c.out == output::invalid_handle) {
        return "INVALID_HANDLE_VALUE is a Windows handle; a descriptor that is not open is "
               "stays_silent_with_its_output_closed";
    }
    if (c.setup == before::no_console) {
        return "a console of its own is Windows'; a POSIX process has none to lose";
    }
#ifndef F_SETSIG
    if (c.setup == before::signals_its_owner && c.signal != 0) {
        return "F_SETSIG, which picks the signal an O_ASYNC stream raises, is Linux's";
    }
#endif
    return "";
}

std::vector<run_result> start(const contract_case& c, const std::vector<std::string>& command)
{
    std::vector<started> copies(static_cast<std::size_t>(c.copies));
    for (started& s : copies) {
        launch(s, c, command);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit_seconds);
    if (c.setup == before::sent_a_signal_once_blocked) {
        // Only a process seen waiting in its write gets the signal. One never
        // seen so (a wrapper whose child is the one that writes) is left to
        // the deadline and fails as still running: sent at the deadline, the
        // signal would race the wait that follows it, and the verdict would
        // move with the machine's load.
        for (const started& s : copies) {
            const std::string task = "/proc/" + std::to_string(s.pid);
            bool blocked = blocked_in_write(task);
            while (!blocked && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                blocked = blocked_in_write(task);
            }
            if (blocked) {
                ::kill(s.pid, c.signal);
            }
        }
    }
    std::vector<run_result> results;
    results.reserve(copies.size());
    for (started& s : copies) {
        results.push_back(finish(s, deadline));
    }
    return results;
}

} // namespace contract

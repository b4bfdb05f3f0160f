// The program's contract, checked from outside: start it with standard
// streams this suite controls, then expect an exit status of 0 with no signal,
// these bytes, this many write requests, and nothing on standard error.
//
//     contract [--skip CASE=REASON]... [gtest options] -- COMMAND [ARG...]
//
// COMMAND, by its full path, starts the program: the built executable itself,
// or an emulator and the executable. A case that cannot apply to that build
// is named with --skip and reported as skipped, with its reason.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

namespace {

constexpr std::string_view expected_line = "Print the package works and the value is: 84\n ";
constexpr auto time_limit = std::chrono::seconds(30);

std::vector<std::string> command;           // how to start the program
std::map<std::string, std::string> skipped; // case name -> why it cannot apply

enum class input { null_device, closed, empty_pipe, terminal };
enum class output { file, pipe, packets, terminal, closed, full_device, read_only, broken_pipe, full_pipe };
enum class environment { inherited, empty, foreign };

struct contract_case {
    const char* name;
    input in;
    output out;
    environment env = environment::inherited;
    std::vector<std::string> args = {};
};

// What a run left behind. bytes and writes are empty where the output could
// not be observed; writes can only be counted on a socket that keeps
// message boundaries.
struct run_result {
    bool ended = false;
    int status = -1;
    int signal = 0;
    std::optional<std::string> bytes;
    std::optional<int> writes;
    std::string standard_error;
};

[[noreturn]] void fail_setup(const char* what)
{
    std::perror(what);
    std::abort();
}

// A descriptor this suite owns; it never reaches the program unless dup2'ed.
class fd {
public:
    fd() = default;
    explicit fd(int value) : value_{value}
    {
        if (value_ < 0) {
            fail_setup("contract: setting up a stream");
        }
    }
    fd(fd&& other) noexcept : value_{std::exchange(other.value_, -1)} {}
    fd& operator=(fd&& other) noexcept
    {
        std::swap(value_, other.value_);
        return *this;
    }
    fd(const fd&) = delete;
    fd& operator=(const fd&) = delete;
    ~fd() { reset(); }

    [[nodiscard]] int get() const { return value_; }
    void reset()
    {
        if (value_ >= 0) {
            ::close(value_);
        }
        value_ = -1;
    }

private:
    int value_ = -1;
};

std::pair<fd, fd> make_pipe()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        fail_setup("contract: pipe");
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
        fail_setup("contract: openpty");
    }
    ::fcntl(controller, F_SETFD, FD_CLOEXEC);
    ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
    return {fd{controller}, fd{terminal}};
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

// Whatever is waiting in a pipe or terminal; the writer has ended by now.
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

// Every message waiting on a packet socket: one per write request.
std::pair<std::string, int> drain_packets(const fd& socket)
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

// Starts the program with in and out as its standard input and output and
// errors as its standard error, and waits for it to end. A descriptor of -1
// leaves that stream closed.
run_result run(const contract_case& c, int in, int out, int errors)
{
    std::vector<std::string> argv = command;
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::vector<std::string> envp = environment_for(c.env);
    auto argv_pointers = pointers_to(argv);
    auto envp_pointers = pointers_to(envp);

    const pid_t child = ::fork();
    if (child < 0) {
        fail_setup("contract: fork");
    }
    if (child == 0) {
        // The program gets signals as a shell would give them: SIGPIPE at its
        // default and nothing blocked, whatever this suite inherited.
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
        ::execve(argv_pointers[0], argv_pointers.data(), envp_pointers.data());
        ::_exit(127);
    }

    run_result result;
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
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

run_result start(const contract_case& c)
{
    fd in;
    fd in_writer; // held open so that an empty pipe stays open
    fd in_controller;
    switch (c.in) {
    case input::null_device:
        in = fd{::open("/dev/null", O_RDONLY | O_CLOEXEC)};
        break;
    case input::closed:
        break;
    case input::empty_pipe:
        std::tie(in, in_writer) = make_pipe();
        break;
    case input::terminal:
        std::tie(in_controller, in) = make_terminal();
        break;
    }

    fd out;
    fd reader; // the suite's end of a pipe, socket or terminal
    switch (c.out) {
    case output::file:
        out = make_temporary_file();
        break;
    case output::pipe:
        std::tie(reader, out) = make_pipe();
        break;
    case output::packets: {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
            fail_setup("contract: socketpair");
        }
        reader = fd{ends[0]};
        out = fd{ends[1]};
        break;
    }
    case output::terminal:
        std::tie(reader, out) = make_terminal();
        break;
    case output::closed:
        break;
    case output::full_device:
        out = fd{::open("/dev/full", O_WRONLY | O_CLOEXEC)};
        break;
    case output::read_only:
        out = make_temporary_file();
        out = fd{::open(("/proc/self/fd/" + std::to_string(out.get())).c_str(), O_RDONLY | O_CLOEXEC)};
        break;
    case output::broken_pipe:
        std::tie(reader, out) = make_pipe();
        reader.reset();
        break;
    case output::full_pipe:
        std::tie(reader, out) = make_pipe();
        ::fcntl(out.get(), F_SETFL, O_NONBLOCK);
        while (::write(out.get(), "x", 1) == 1) {
        }
        break;
    }

    const fd errors = make_temporary_file();
    run_result result = run(c, in.get(), out.get(), errors.get());
    result.standard_error = read_file(errors);
    switch (c.out) {
    case output::file:
        result.bytes = read_file(out);
        break;
    case output::pipe:
    case output::terminal:
        out.reset();
        result.bytes = drain(reader);
        break;
    case output::packets:
        std::tie(result.bytes, result.writes) = drain_packets(reader);
        break;
    default:
        break;
    }
    return result;
}

// clang-format off
const contract_case cases[] = {
    {"writes_the_line_to_a_file",                   input::null_device, output::file},
    {"writes_the_line_to_a_pipe",                   input::null_device, output::pipe},
    {"writes_the_line_in_one_write_request",        input::null_device, output::packets},
    {"writes_the_line_to_a_terminal",               input::null_device, output::terminal},
    {"ignores_its_arguments",                       input::null_device, output::packets, environment::inherited,
                                                    {"--help", "-v", "%v", "", "value=42", std::string(4000, 'x')}},
    {"ignores_an_empty_environment",                input::null_device, output::packets, environment::empty},
    {"ignores_a_foreign_locale_and_time_zone",      input::null_device, output::packets, environment::foreign},
    {"never_reads_an_open_empty_pipe_on_its_input", input::empty_pipe,  output::packets},
    {"never_reads_a_terminal_on_its_input",         input::terminal,    output::packets},
    {"runs_with_its_input_closed",                  input::closed,      output::packets},
    {"stays_silent_with_its_output_closed",         input::null_device, output::closed},
    {"stays_silent_when_its_output_is_full",        input::null_device, output::full_device},
    {"stays_silent_when_its_output_is_read_only",   input::null_device, output::read_only},
    {"stays_silent_on_a_broken_pipe",               input::null_device, output::broken_pipe},
    {"stays_silent_on_a_full_non_blocking_pipe",    input::null_device, output::full_pipe},
};
// clang-format on

void PrintTo(const contract_case& c, std::ostream* os)
{
    *os << c.name;
}

class contract : public testing::TestWithParam<contract_case> {};

TEST_P(contract, holds)
{
    const contract_case& c = GetParam();
    if (const auto why = skipped.find(c.name); why != skipped.end()) {
        GTEST_SKIP() << c.name << " cannot apply to this build: " << why->second;
    }

    const run_result r = start(c);

    ASSERT_TRUE(r.ended) << "still running after " << time_limit.count() << " s";
    EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal << " (" << strsignal(r.signal) << ")";
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.standard_error, "");
    if (r.bytes) {
        EXPECT_EQ(*r.bytes, expected_line);
    }
    if (r.writes) {
        EXPECT_EQ(*r.writes, 1) << "write requests";
    }
}

INSTANTIATE_TEST_SUITE_P(program, contract, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<contract_case>& instance) { return instance.param.name; });

} // namespace

int main(int argc, char** argv)
{
    // Descriptors 0 to 2 stay taken, so that none of the suite's own lands
    // there and is mistaken for the one the program should get.
    for (int standard = 0; standard < 3; ++standard) {
        if (::fcntl(standard, F_GETFD) < 0) {
            ::open("/dev/null", O_RDWR); // NOLINT(android-cloexec-open): kept open on purpose
        }
    }
    testing::InitGoogleTest(&argc, argv);
    int at = 1;
    for (; at < argc && std::string_view{argv[at]} != "--"; ++at) {
        const std::string_view option = argv[at];
        if (option == "--skip" && at + 1 < argc) {
            const std::string_view skip = argv[++at];
            const auto equals = skip.find('=');
            skipped.emplace(skip.substr(0, equals), equals == std::string_view::npos ? "" : skip.substr(equals + 1));
        } else {
            std::cerr << "contract: unknown option " << option << '\n';
            return 2;
        }
    }
    command.assign(argv + std::min(at + 1, argc), argv + argc);
    if (command.empty()) {
        std::cerr << "usage: contract [--skip CASE=REASON]... [gtest options] -- COMMAND [ARG...]\n";
        return 2;
    }
    for (const auto& skip : skipped) {
        const auto named = [&](const contract_case& c) { return c.name == skip.first; };
        if (std::none_of(std::begin(cases), std::end(cases), named)) {
            std::cerr << "contract: no case is named " << skip.first << '\n';
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}

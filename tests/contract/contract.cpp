// The program's contract, checked from outside: start it with standard
// streams this suite controls, and with whatever else a caller can arrange
// before it starts, then expect an exit status of 0 with no signal, these
// bytes, this many write requests, and nothing on standard error. (One case
// expects the opposite of a signal: one that stops a program, sent by
// another process, must still end it.)
//
//     contract [--skip CASE=REASON]... [gtest options] -- PROGRAM [ARG...]
//
// PROGRAM, by its full path, starts the program: the built executable
// itself, or an emulator and the executable. A case that cannot apply to
// that build is named with --skip (or every case whose name starts so, with
// a "*" after the start) and reported as skipped, with its reason;
// one that cannot be set up on this system is skipped with the system's.
//
// The cases come from the fault model in the README ("Every way a write can
// fail"): each way a write of the line can fail or be interrupted, as the
// systems' own documentation lists them, has a case here or a reason there
// why it has none. How a case's streams and set-up are made is each
// system's own: posix.cpp, windows.cpp.

#include "contract.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace contract;

constexpr std::string_view kept_and_line = "kept\nPrint the package works and the value is: 84\n ";
constexpr std::string_view line_up_to_the_limit = expected_line.substr(0, file_size_limit);

std::vector<std::string> command; // how to start the program
// Case name, or the start of names followed by "*", -> why it cannot apply
// to this build.
std::map<std::string, std::string> skipped;

bool matches(const std::string& pattern, const std::string& name)
{
    return pattern.ends_with('*') ? name.starts_with(pattern.substr(0, pattern.size() - 1)) : name == pattern;
}

// clang-format off
const contract_case cases[] = {
    // Where the line arrives, whole, in one write request.
    {"writes_the_line_to_a_file",                         output::file},
    {.name = "appends_the_line_to_a_file_opened_for_appending", .out = output::appended_file, .expect = kept_and_line},
    {"writes_the_line_to_a_pipe",                         output::pipe},
    {"writes_the_line_to_a_named_pipe",                   output::named_pipe},
    {"writes_the_line_to_a_stream_socket",                output::stream_socket},
    {"writes_the_line_in_one_write_request",              output::messages},
    {"writes_the_line_as_one_datagram",                   output::datagram_socket},
    {"writes_the_line_to_a_tcp_connection",               output::tcp_connection},
    {"writes_the_line_as_one_udp_datagram",               output::udp_socket},
    {"writes_the_line_to_a_terminal",                     output::terminal},
    {"writes_the_line_to_the_null_device",                output::null_device},
    {.name = "writes_the_same_line_on_many_runs_at_once", .out = output::messages, .copies = 16},
    // Whatever else it is given.
    {.name = "ignores_its_arguments",                     .out = output::messages,
     .args = {"--help", "-v", "%v", "", "value=42", R"("quoted")", "a b", R"(back\slash\")", "*", "?.exe", "$HOME"}},
    {.name = "ignores_a_command_line_near_its_longest",   .out = output::messages, .args = {std::string(32000, 'x')}},
    {.name = "ignores_an_empty_environment",              .out = output::messages, .env = environment::empty},
    {.name = "ignores_a_foreign_locale_and_time_zone",    .out = output::messages, .env = environment::foreign},
    {.name = "never_reads_an_open_empty_pipe_on_its_input", .out = output::messages, .in = input::empty_pipe},
    {.name = "never_reads_a_terminal_on_its_input",       .out = output::messages, .in = input::terminal},
    {.name = "runs_with_its_input_closed",                .out = output::messages, .in = input::closed},
    // Where the write fails: silence and status 0.
    {"stays_silent_with_its_output_closed",               output::closed},
    {"stays_silent_with_an_invalid_output_handle",        output::invalid_handle},
    {"stays_silent_when_its_output_is_read_only",         output::read_only},
    {"stays_silent_when_its_output_is_a_directory",       output::directory},
    {"stays_silent_when_its_output_is_an_event_counter",  output::event_counter},
    {.name = "stays_silent_when_its_output_is_sealed",    .out = output::sealed_file, .expect = ""},
    {"stays_silent_when_its_output_is_full",              output::full_device},
    {"stays_silent_on_a_full_non_blocking_pipe",          output::full_pipe},
    {"stays_silent_on_a_broken_pipe",                     output::broken_pipe},
    {"stays_silent_on_a_socket_whose_peer_has_gone",      output::socket_peer_gone},
    {"stays_silent_on_a_datagram_socket_whose_peer_has_gone", output::datagram_peer_gone},
    {"stays_silent_on_an_unconnected_socket",             output::unconnected_socket},
    {"stays_silent_on_an_unconnected_tcp_socket",         output::unconnected_tcp},
    {"stays_silent_on_a_udp_socket_with_no_destination",  output::udp_no_destination},
    {"stays_silent_on_a_reset_tcp_connection",            output::reset_tcp},
    {"stays_silent_on_a_terminal_whose_other_side_has_closed", output::hung_up_terminal},
    // What the caller arranged before exec.
    {.name = "stays_silent_past_a_file_size_limit_of_zero", .out = output::file,
     .setup = before::file_size_limit_zero, .expect = ""},
    {.name = "writes_no_more_than_a_file_size_limit_allows", .out = output::file,
     .setup = before::small_file_size_limit, .expect = line_up_to_the_limit},
    {"stays_silent_on_a_broken_pipe_with_every_signal_blocked", output::broken_pipe, before::every_signal_blocked},
    {"stays_silent_on_a_broken_pipe_with_every_signal_ignored", output::broken_pipe, before::every_signal_ignored},
    {"writes_the_line_to_a_named_pipe_that_signals_it",   output::named_pipe, before::signals_its_owner},
    {"writes_the_line_once_its_background_job_is_in_the_foreground", output::terminal, before::background_job},
    {.name = "stays_silent_as_an_orphaned_background_job", .out = output::terminal,
     .setup = before::orphaned_background_job, .expect = ""},
    {.name = "writes_the_line_with_no_console",           .out = output::messages, .setup = before::no_console},
    // What stops a program still stops it, sent by someone else.
    {.name = "is_ended_by_sigterm_sent_while_it_waits_to_write", .out = output::blocked_pipe,
     .setup = before::sent_a_signal_once_blocked, .signal = SIGTERM},
};
// clang-format on

#ifdef SIGRTMAX
// A signal's name as a case names it: "sigusr1", "sigrtmin_plus_2", or its
// number for one the C library keeps for itself.
std::string signal_name(int signal)
{
    static const std::map<int, std::string> names = {
        {SIGHUP, "sighup"},       {SIGINT, "sigint"},   {SIGQUIT, "sigquit"},     {SIGILL, "sigill"},
        {SIGTRAP, "sigtrap"},     {SIGABRT, "sigabrt"}, {SIGBUS, "sigbus"},       {SIGFPE, "sigfpe"},
        {SIGUSR1, "sigusr1"},     {SIGSEGV, "sigsegv"}, {SIGUSR2, "sigusr2"},     {SIGPIPE, "sigpipe"},
        {SIGALRM, "sigalrm"},     {SIGTERM, "sigterm"}, {SIGCHLD, "sigchld"},     {SIGCONT, "sigcont"},
        {SIGTSTP, "sigtstp"},     {SIGTTIN, "sigttin"}, {SIGTTOU, "sigttou"},     {SIGURG, "sigurg"},
        {SIGXCPU, "sigxcpu"},     {SIGXFSZ, "sigxfsz"}, {SIGVTALRM, "sigvtalrm"}, {SIGPROF, "sigprof"},
        {SIGWINCH, "sigwinch"},   {SIGIO, "sigio"},     {SIGSYS, "sigsys"},
#ifdef SIGSTKFLT
        {SIGSTKFLT, "sigstkflt"},
#endif
#ifdef SIGPWR
        {SIGPWR, "sigpwr"},
#endif
    };
    if (const auto named = names.find(signal); named != names.end()) {
        return named->second;
    }
    if (signal == SIGRTMIN) {
        return "sigrtmin";
    }
    if (signal > SIGRTMIN) {
        return "sigrtmin_plus_" + std::to_string(signal - SIGRTMIN);
    }
    return "signal_" + std::to_string(signal);
}
#endif

} // namespace

std::vector<contract_case> contract::every_case()
{
    std::vector<contract_case> every(std::begin(cases), std::end(cases));
#ifdef SIGRTMAX
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) {
            every.push_back({.name = "writes_the_line_to_a_named_pipe_that_signals_it_with_" + signal_name(signal),
                             .out = output::named_pipe,
                             .setup = before::signals_its_owner,
                             .signal = signal});
        }
    }
#endif
    return every;
}

namespace {

class contract_test : public testing::TestWithParam<contract_case> {};

TEST_P(contract_test, holds)
{
    const contract_case& c = GetParam();
    const auto named = [&](const auto& skip) { return matches(skip.first, c.name); };
    if (const auto why = std::find_if(skipped.begin(), skipped.end(), named); why != skipped.end()) {
        GTEST_SKIP() << c.name << " cannot apply to this build: " << why->second;
    }
    if (const std::string why = not_applicable(c); !why.empty()) {
        GTEST_SKIP() << c.name << " cannot be set up on this system: " << why;
    }

    const std::vector<run_result> runs = start(c, command);

    const int ended_by = c.setup == before::sent_a_signal_once_blocked ? c.signal : 0;
    for (const run_result& r : runs) {
        ASSERT_TRUE(r.ended) << "still running after " << time_limit_seconds << " s";
        EXPECT_EQ(r.signal, ended_by) << "ended by signal " << r.signal;
        if (ended_by == 0) {
            EXPECT_EQ(r.status, 0);
        }
        EXPECT_EQ(r.standard_error, "");
        if (r.bytes) {
            EXPECT_EQ(*r.bytes, c.expect);
        }
        if (r.writes) {
            EXPECT_EQ(*r.writes, c.expect.empty() ? 0 : 1) << "write requests";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(program, contract_test, testing::ValuesIn(every_case()),
                         [](const testing::TestParamInfo<contract_case>& instance) { return instance.param.name; });

} // namespace

int main(int argc, char** argv)
{
    constexpr const char* usage = "usage: contract [--skip CASE=REASON]... [gtest options] -- PROGRAM [ARG...]\n";
    testing::InitGoogleTest(&argc, argv);
    int at = 1;
    for (; at < argc && std::string_view{argv[at]} != "--"; ++at) {
        const std::string_view option = argv[at];
        if (option == "--skip" && at + 1 < argc) {
            const std::string_view skip = argv[++at];
            const auto equals = skip.find('=');
            skipped.emplace(skip.substr(0, equals), equals == std::string_view::npos ? "" : skip.substr(equals + 1));
        } else {
            std::cerr << "contract: unknown option " << option << '\n' << usage;
            return 2;
        }
    }
    command.assign(argv + std::min(at + 1, argc), argv + argc);
    if (command.empty()) {
        std::cerr << usage;
        return 2;
    }
    const std::vector<contract_case> every = every_case();
    for (const auto& skip : skipped) {
        const auto named = [&](const contract_case& c) { return matches(skip.first, c.name); };
        if (std::none_of(every.begin(), every.end(), named)) {
            std::cerr << "contract: no case is named " << skip.first << '\n';
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}

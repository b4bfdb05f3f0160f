#include "print.hpp"

#include "blocked_in_write.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct rendering {
    io::format_string<std::int64_t> fmt;
    std::int64_t value;
    std::string_view expected;
};

// clang-format off
const rendering renderings[] = {
    {"%v", 0, "0"},
    {"%v", 7, "7"},
    {"%v", 10, "10"},
    {"%v", -1, "-1"},
    {"%v", -10, "-10"},
    {"%v", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
    {"%v", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    {"%v at the start", 84, "84 at the start"},
    {"at the end: %v", 84, "at the end: 84"},
    {"next%vto", -5, "next-5to"},
    {"50% of %vv %d", 84, "50% of 84v %d"},
    {"Print the package works and the value is: %v\n ", 84, "Print the package works and the value is: 84\n "},
};
// clang-format on

TEST(format, renders_each_value_in_place_of_its_placeholder)
{
    for (const auto& r : renderings) {
        EXPECT_EQ(io::format(r.fmt, r.value).view(), r.expected) << "template \"" << r.fmt.text() << '"';
    }
}

// Where a digit's worth or a bit's changes: around each power of ten and of
// two, either sign, as the standard library renders them.
TEST(format, renders_values_around_each_power_of_ten_and_of_two)
{
    std::vector<std::int64_t> values;
    for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 10; power *= 10) {
        values.insert(values.end(), {power - 1, power, power + 1, power * 10 - 1});
    }
    for (int bit = 0; bit < 63; ++bit) {
        const std::int64_t power = std::int64_t{1} << bit;
        values.insert(values.end(), {power - 1, power, power + 1});
    }
    for (const std::int64_t value : values) {
        for (const std::int64_t signed_value : {value, -value}) {
            EXPECT_EQ(io::format("%v", signed_value).view(), std::to_string(signed_value));
        }
    }
}

TEST(format, copies_a_template_without_placeholders_as_it_stands)
{
    EXPECT_EQ(io::format("no placeholder\n").view(), "no placeholder\n");
    EXPECT_EQ(io::format("").view(), "");
}

TEST(format, takes_arguments_in_order_whatever_their_signed_type)
{
    EXPECT_EQ(io::format("%v|%v|%v|%v", short{-32768}, -2, 3L, -4LL).view(), "-32768|-2|3|-4");
}

TEST(format, keeps_an_embedded_nul)
{
    EXPECT_EQ(io::format("a\0%v", 1).view(), std::string_view("a\0001", 3));
}

struct pipe_ends {
    int reader = -1;
    int writer = -1;
    pipe_ends()
    {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        reader = ends[0];
        writer = ends[1];
    }
    pipe_ends(const pipe_ends&) = delete;
    pipe_ends& operator=(const pipe_ends&) = delete;
    pipe_ends(pipe_ends&&) = delete;
    pipe_ends& operator=(pipe_ends&&) = delete;
    ~pipe_ends()
    {
        close_reader();
        ::close(writer);
    }
    void close_reader()
    {
        if (reader >= 0) {
            ::close(reader);
        }
        reader = -1;
    }
    void fill() const
    {
        const int flags = ::fcntl(writer, F_GETFL);
        ::fcntl(writer, F_SETFL, flags | O_NONBLOCK);
        while (::write(writer, "x", 1) == 1) {
        }
        ::fcntl(writer, F_SETFL, flags);
    }
};

constexpr std::string_view some_line = "Print the package works and the value is: 84\n ";

TEST(write_all, writes_every_byte_and_reports_no_error)
{
    pipe_ends p;
    const io::write_result r = io::write_all(p.writer, some_line);
    EXPECT_EQ(r.written, some_line.size());
    EXPECT_EQ(r.error, 0);
    std::string got(64, '\0');
    got.resize(static_cast<std::size_t>(::read(p.reader, got.data(), got.size())));
    EXPECT_EQ(got, some_line);
}

// With SIGPIPE held back, as main holds it, a reader that has gone is an
// error returned rather than the end of the process.
TEST(write_all, reports_a_broken_pipe_when_its_caller_holds_back_sigpipe)
{
    pipe_ends p;
    p.close_reader();
    sigset_t sigpipe;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    sigset_t saved;
    ::pthread_sigmask(SIG_BLOCK, &sigpipe, &saved);

    const io::write_result r = io::write_all(p.writer, some_line);

    // Take the signal the write raised before SIGPIPE may be delivered again.
    const timespec now{};
    const int raised = ::sigtimedwait(&sigpipe, nullptr, &now);
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    EXPECT_EQ(r.written, 0U);
    EXPECT_EQ(r.error, EPIPE);
    EXPECT_EQ(raised, SIGPIPE);
}

TEST(write_all, reports_a_closed_stream)
{
    const io::write_result r = io::write_all(-1, some_line);
    EXPECT_EQ(r.written, 0U);
    EXPECT_EQ(r.error, EBADF);
}

TEST(write_all, stops_at_a_full_non_blocking_pipe)
{
    pipe_ends p;
    p.fill();
    ::fcntl(p.writer, F_SETFL, O_NONBLOCK);
    const io::write_result r = io::write_all(p.writer, some_line);
    EXPECT_EQ(r.written, 0U);
    EXPECT_EQ(r.error, EAGAIN);
}

// A file size limit cuts the first write short and fails the second: both
// must be seen, the count of what did get through and the error.
TEST(write_all, goes_on_after_a_partial_write_and_reports_where_it_stopped)
{
    char name[] = "/tmp/print-tests-XXXXXX";
    const int file = ::mkstemp(name);
    ASSERT_GE(file, 0);
    ::unlink(name);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    const io::write_result r = io::write_all(file, some_line);

    ::setrlimit(RLIMIT_FSIZE, &saved);
    static_cast<void>(std::signal(SIGXFSZ, saved_handler));
    ::close(file);
    EXPECT_EQ(r.written, 10U);
    EXPECT_EQ(r.error, EFBIG);
}

volatile std::sig_atomic_t interrupted = 0;
void on_signal(int /*unused*/)
{
    interrupted = 1;
}

// Waits up to ten seconds for done() to hold.
template <class Condition>
void wait_until(Condition done)
{
    for (int tries = 0; !done() && tries < 10000; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A blocked write is interrupted by a signal, then the pipe is drained: the
// write must be tried again and finish. The signal comes only once the
// writer is seen waiting in its write, and the room only once the signal has
// been handled and the writer waits again, so that the write cannot finish
// without the interrupted call and the one after it.
TEST(write_all, tries_again_after_an_interrupted_call)
{
    pipe_ends p;
    p.fill();
    struct sigaction action {};
    action.sa_handler = on_signal; // no SA_RESTART: the call returns EINTR
    struct sigaction saved {};
    ::sigaction(SIGUSR1, &action, &saved);
    interrupted = 0;

    const pthread_t writer_thread = ::pthread_self();
    const std::string writer = "/proc/self/task/" + std::to_string(::gettid());
    std::thread helper([&] {
        wait_until([&] { return blocked_in_write(writer); });
        ::pthread_kill(writer_thread, SIGUSR1);
        wait_until([] { return interrupted != 0; });
        wait_until([&] { return blocked_in_write(writer); });
        char chunk[4096];
        ::fcntl(p.reader, F_SETFL, O_NONBLOCK);
        while (::read(p.reader, chunk, sizeof chunk) > 0) {
        }
    });
    const io::write_result r = io::write_all(p.writer, some_line);
    helper.join();
    ::sigaction(SIGUSR1, &saved, nullptr);

    EXPECT_EQ(interrupted, 1);
    EXPECT_EQ(r.written, some_line.size());
    EXPECT_EQ(r.error, 0);
}

} // namespace

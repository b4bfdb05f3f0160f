// Formatted output: a template whose "%v" placeholders take signed integers,
// rendered on the stack and handed to a stream in one write request.
//
//     const io::write_result r = io::print(io::standard_output(), "value: %v\n", std::int64_t{84});
//
// The template is checked against its arguments at compile time: a "%v" with
// no argument left, an argument with no "%v", or a line that might not fit
// the buffer does not compile. There are no other verbs, flags or widths;
// every byte of the template outside a "%v" is copied as it stands.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace io {

// The system's own handle of an open file.
#ifdef _WIN32
using stream = void*; // a HANDLE
#else
using stream = int; // a file descriptor
#endif

// This process's standard output.
stream standard_output() noexcept;

// The most a rendered line may hold: POSIX's smallest PIPE_BUF, so that a
// line written to a pipe arrives in one piece on any system.
inline constexpr std::size_t line_capacity = 512;

// The longest decimal form of a 64-bit signed integer: "-9223372036854775808".
inline constexpr std::size_t max_digits = 20;

// The standard signed integer types, which "%v" renders in decimal.
template <class T>
concept signed_integer =
    std::same_as<T, short> || std::same_as<T, int> || std::same_as<T, long> || std::same_as<T, long long>;

namespace detail {
// Never defined: calling one in a constant expression is what stops the build,
// and its name is what the compiler's message shows.
void more_placeholders_than_arguments();
void more_arguments_than_placeholders();
void line_may_not_fit_line_capacity();
} // namespace detail

// A template checked against the types of the arguments it will be given,
// and cut at its placeholders while it is checked, so that rendering it
// searches nothing.
template <signed_integer... Args>
class format_string {
public:
    template <std::size_t N>
    consteval format_string(const char (&text)[N]) // NOLINT(*-explicit-*, *-avoid-c-arrays): as a literal
        : text_{text, N - 1}
    {
        std::size_t placeholders = 0;
        std::size_t from = 0;
        for (auto at = text_.find("%v"); at != std::string_view::npos; at = text_.find("%v", from)) {
            if (placeholders == sizeof...(Args)) {
                detail::more_placeholders_than_arguments();
            }
            segments_.at(placeholders++) = text_.substr(from, at - from);
            from = at + 2;
        }
        if (placeholders < sizeof...(Args)) {
            detail::more_arguments_than_placeholders();
        }
        segments_.back() = text_.substr(from);
        if (text_.size() + sizeof...(Args) * max_digits > line_capacity) {
            detail::line_may_not_fit_line_capacity();
        }
    }

    [[nodiscard]] constexpr std::string_view text() const noexcept { return text_; }

    // The text around the placeholders: before the first, between each two
    // and after the last, one more than there are arguments.
    [[nodiscard]] constexpr const auto& segments() const noexcept { return segments_; }

private:
    std::string_view text_;
    std::array<std::string_view, sizeof...(Args) + 1> segments_{};
};

// A rendered line, held by value so that it lives on the caller's stack.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): see bytes_
class line {
public:
    [[nodiscard]] std::string_view view() const noexcept { return {bytes_.data(), size_}; }

    void append(std::string_view text) noexcept;
    // The value in decimal, with a "-" before it if it is negative.
    void append_decimal(std::int64_t value) noexcept;

private:
    // Left uninitialised: only the first size_ bytes are ever read.
    std::array<char, line_capacity> bytes_;
    std::size_t size_ = 0;
};

// What a write returned: the bytes the stream accepted, and the system's
// error number (errno, or GetLastError on Windows) if it stopped short; 0
// when every byte was written.
struct write_result {
    std::size_t written;
    int error;
};

// Hands bytes to the stream as one write request, going on after a partial
// write or an interrupted call and stopping at any other error.
//
// On POSIX a failing write may also raise SIGPIPE or SIGXFSZ, and a write to
// an output set to signal its owner SIGIO or whichever signal was chosen for
// it; most end the process by default. Whether they may is the caller's
// decision: a caller that wants the error returned here blocks them first.
[[nodiscard]] write_result write_all(stream out, std::string_view bytes);

template <signed_integer... Args>
[[nodiscard]] line format(format_string<std::type_identity_t<Args>...> fmt, Args... args) noexcept
{
    line rendered;
    const std::string_view* segment = fmt.segments().data();
    ((rendered.append(*segment++), rendered.append_decimal(static_cast<std::int64_t>(args))), ...);
    rendered.append(*segment);
    return rendered;
}

template <signed_integer... Args>
[[nodiscard]] write_result print(stream out, format_string<std::type_identity_t<Args>...> fmt, Args... args)
{
    return write_all(out, format(fmt, args...).view());
}

} // namespace io

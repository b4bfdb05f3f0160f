#include "print.hpp"

#include <charconv>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace io {

void line::append(std::string_view text) noexcept
{
    // format_string has checked that the whole line fits.
    std::memcpy(bytes_.data() + size_, text.data(), text.size());
    size_ += text.size();
}

void line::append_argument(std::string_view& rest, std::int64_t value) noexcept
{
    // format_string has checked that there is one: no bounds to check here,
    // and nothing that could throw.
    const std::size_t at = rest.find("%v");
    append({rest.data(), at});
    rest.remove_prefix(at + 2);
    char* const first = bytes_.data() + size_;
    size_ = static_cast<std::size_t>(std::to_chars(first, first + max_digits, value).ptr - bytes_.data());
}

// The one place where the systems differ: how bytes reach a stream.
#ifdef _WIN32

stream standard_output() noexcept
{
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

write_result write_all(stream out, std::string_view bytes)
{
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        return {0, ERROR_INVALID_HANDLE};
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const auto remaining = static_cast<DWORD>(bytes.size() - written);
        DWORD accepted = 0;
        if (WriteFile(out, bytes.data() + written, remaining, &accepted, nullptr) == 0) {
            return {written, static_cast<int>(GetLastError())};
        }
        if (accepted == 0) { // would never end
            return {written, ERROR_WRITE_FAULT};
        }
        written += accepted;
    }
    return {written, 0};
}

#else

stream standard_output() noexcept
{
    return STDOUT_FILENO;
}

write_result write_all(stream out, std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t accepted = ::write(out, bytes.data() + written, bytes.size() - written);
        if (accepted < 0 && errno == EINTR) {
            continue;
        }
        if (accepted < 0) {
            return {written, errno};
        }
        if (accepted == 0) { // would never end
            return {written, EIO};
        }
        written += static_cast<std::size_t>(accepted);
    }
    return {written, 0};
}

#endif

} // namespace io

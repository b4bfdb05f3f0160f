#include "print.hpp"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace io {

namespace {
// Divides n by ten and returns the remainder, with 32-bit divisions alone. On
// a 32-bit processor a 64-bit division is a call to the compiler's runtime,
// whose routine would be the largest the program holds (over 1 KiB on MIPS);
// these are a few multiplications anywhere. The remainder of each step goes
// on with the next 16 bits of n, which keeps each dividend below 10 * 2^16.
unsigned divide_by_ten(std::uint64_t& n) noexcept
{
    const auto high = static_cast<std::uint32_t>(n >> 32U);
    const auto low = static_cast<std::uint32_t>(n);
    const std::uint32_t middle = (high % 10U) << 16U | low >> 16U;
    const std::uint32_t bottom = (middle % 10U) << 16U | (low & 0xffffU);
    n = std::uint64_t{high / 10U} << 32U | (middle / 10U) << 16U | bottom / 10U;
    return bottom % 10U;
}
} // namespace

void line::append(std::string_view text) noexcept
{
    // format_string has checked that the whole line fits.
    std::memcpy(bytes_.data() + size_, text.data(), text.size());
    size_ += text.size();
}

void line::append_decimal(std::int64_t value) noexcept
{
    // The digits from the last, then the sign, leftwards from the end.
    std::array<char, max_digits> digits; // NOLINT(cppcoreguidelines-pro-type-member-init): filled from the end
    char* const end = digits.data() + digits.size();
    char* first = end;
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        *--first = static_cast<char>('0' + divide_by_ten(magnitude));
    } while (magnitude != 0);
    if (value < 0) {
        *--first = '-';
    }
    append({first, static_cast<std::size_t>(end - first)});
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

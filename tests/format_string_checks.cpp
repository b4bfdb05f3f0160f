// Compiled, never run: each CHECK_ names a template that must not compile,
// and the compiler's message must name the check that stopped it. Without
// one, the file holds templates that agree with their arguments, the longest
// that fits among them, and must compile.
#include <cstdint>

#include "print.hpp"

constexpr std::int64_t value = 84;

#define TEN "0123456789"
#define HUNDRED TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN
// 490 bytes: with "%v" and its 20 digits at most, exactly a full line.
#define LONGEST_TEXT HUNDRED HUNDRED HUNDRED HUNDRED TEN TEN TEN TEN TEN TEN TEN TEN TEN

#if defined(CHECK_more_placeholders_than_arguments)
[[maybe_unused]] const io::line rendered = io::format("%v and %v", value);
#elif defined(CHECK_more_arguments_than_placeholders)
[[maybe_unused]] const io::line rendered = io::format("no placeholder", value);
#elif defined(CHECK_line_may_not_fit_line_capacity)
[[maybe_unused]] const io::line rendered = io::format(LONGEST_TEXT "x%v", value);
#else
[[maybe_unused]] const io::line one = io::format("%v", value);
[[maybe_unused]] const io::line two = io::format("%v and %v", value, value);
[[maybe_unused]] const io::line none = io::format("no placeholder");
[[maybe_unused]] const io::line longest = io::format(LONGEST_TEXT "%v", value);
#endif

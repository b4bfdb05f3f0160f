// Writes one line to standard output and ends.
#include <cstdint>

#include "print.hpp"

int main()
{
    constexpr std::int64_t value = 84;

    // Whatever became of the write, there is nothing to tell and nobody to
    // tell it to: the line is all we say, and the exit status stays 0.
    static_cast<void>(io::print(io::standard_output(), "Print the package works and the value is: %v\n ", value));
    return 0;
}

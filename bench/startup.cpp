// Start-up cost, side by side: starts each program with standard output on
// /dev/null many times, interleaved (a b c a b c ...) so that the machine's
// drift touches all alike, and prints one table. The first program is the
// reference every ratio is taken against. Beside the times stand the figures
// that do not drift: system calls (strace), user-space instructions
// (callgrind), peak resident memory (GNU time) and the executable's size.
//
//     startup [--runs N] [--held NAME] [--plot FILE.svg] [--counts] NAME=PATH...
//
// --held names the program held to the targets against the reference: time
// at most 1.15x, at most 2 system calls more, at most 32 KiB. --plot draws
// each program's distribution of start times, side by side, as SVG.
// --counts times nothing, and prints only what is the same on every run and
// every machine of a kind: system calls and sizes.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Keeps one record per NAME=PATH argument and passes the whole list from stage to stage: main
// times the interleaved rounds, runs each program again under the measuring tools, then prints,
// judges and plots. Children all start through run, which waits for one to end before it returns,
// so no two of them are timed at once. The tool stages share a single scratch file, so each report
// has to be read before the next tool overwrites it. With --counts the timing vectors stay empty,
// and that path must return before a median is taken.
extern char** environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

namespace {

// The first record in the list is the reference, so command-line order matters. In the figures
// taken from tools or stat, -1 stands for one that could not be read.
struct program {
    std::string name;
    std::string path;
    std::vector<double> seconds; // one per round
    // Entry i belongs to the same round as seconds[i]; the reference's own entries are its time
    // over itself.
    std::vector<double> ratios;  // to the reference, round by round
    long system_calls = 0;
    // This and peak_kib stay 0 with --counts, which skips the tools that fill them.
    long instructions = 0;
    long peak_kib = 0;
    long bytes = 0;
};

// Runs argv with every standard stream on /dev/null, or stderr into a file,
// and returns its wait status.
int run(const std::vector<std::string>& argv, const char* stderr_path = "/dev/null")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // O_TRUNC empties the file first, so a reader never finds an earlier tool's report under a
    // shorter new one. The mode 0600 matters only if the file has to be created.
    posix_spawn_file_actions_addopen(&actions, 2, stderr_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> pointers;
    // One slot more than argv holds, for the null pointer that must end an exec argument list. The
    // pointers refer into argv's own strings, which outlive the spawn.
    pointers.reserve(argv.size() + 1);
    for (const auto& a : argv) {
        pointers.push_back(const_cast<char*>(a.c_str())); // NOLINT(cppcoreguidelines-pro-type-const-cast): exec's type
    }
    pointers.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn does not search PATH, so argv[0] must be a path to the executable. It returns
    // the error number itself, which is why the result is tested rather than errno.
    const int failed = posix_spawn(&child, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        std::cerr << "startup: cannot start " << argv[0] << '\n';
        std::exit(1);
    }
    int status = 0;
    // Waiting here reaps the child and makes run's duration cover the whole life of the program,
    // which seconds_to_run relies on.
    waitpid(child, &status, 0);
    return status;
}

// Takes its values by copy because sorting must not disturb the caller's round order. The list
// must not be empty: with n = 0 the even branch would index before the start. {3, 1, 2} gives 2,
// and {4, 1, 2, 3} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The span includes creating the process and reaping it, a cost that falls on each program alike.
// The steady clock keeps a change of the system's time out of the result.
double seconds_to_run(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    run({path});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A file that cannot be opened gives an empty string, which the callers then treat as a report
// without its marker.
std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number standing after marker on the last line that holds it.
std::optional<long> number_after(const std::string& text, const std::string& marker)
{
    // Searching from the end skips whatever a tool or the program printed earlier with the same
    // word in it.
    const auto at = text.rfind(marker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    std::string digits;
    // Commas, spaces and colons are stepped over wherever they stand, so "Collected : 1,234" with
    // the marker "Collected" gives the digits 1234. Any other character, such as the newline, ends
    // the number.
    for (auto c = text.begin() + static_cast<std::ptrdiff_t>(at + marker.size()); c != text.end(); ++c) {
        if (*c >= '0' && *c <= '9') {
            digits += *c;
        } else if (*c != ',' && *c != ' ' && *c != ':') {
            break;
        }
    }
    return digits.empty() ? std::nullopt : std::optional<long>(std::stol(digits));
}

// Reads the count from strace's summary table, and returns -1 when that has no total line.
long system_calls(const std::string& path, const std::string& scratch)
{
    // -f follows child processes too, -c asks for the summary instead of a trace, and -o sends it
    // to the scratch file, since run puts the standard streams on /dev/null.
    run({"/usr/bin/strace", "-f", "-c", "-o", scratch, path});
    // The summary's last line: "100.00 seconds usecs/call calls [errors] total".
    std::istringstream text(slurp(scratch));
    std::string line;
    std::string total;
    while (std::getline(text, line)) {
        if (line.find("total") != std::string::npos) {
            total = line;
        }
    }
    std::istringstream fields(total);
    std::string percent;
    std::string seconds;
    std::string per_call;
    long calls = -1;
    // The calls are the fourth field: "100.00 0.000120 60 2 total" gives 2. The optional errors
    // column comes after it, so its presence does not shift the count.
    fields >> percent >> seconds >> per_call >> calls;
    return calls;
}

// Callgrind reports its total on standard error, so that stream goes to the scratch file here,
// while the profile it would otherwise save is thrown away.
long instructions(const std::string& path, const std::string& scratch)
{
    run({"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", path}, scratch.c_str());
    return number_after(slurp(scratch), "Collected").value_or(-1);
}

// The median of a few runs: the kernel's accounting moves by a page or two.
long peak_kib(const std::string& path, const std::string& scratch)
{
    std::vector<double> peaks;
    // An odd number of runs makes the median one of the measured values, not a mean of two, so the
    // cast back to long drops no fraction.
    for (int i = 0; i < 5; ++i) {
        // The word "peak" in the format is the marker number_after looks for on the next line;
        // change both together.
        run({"/usr/bin/time", "-f", "peak %M", "-o", scratch, path});
        peaks.push_back(static_cast<double>(number_after(slurp(scratch), "peak").value_or(-1)));
    }
    return static_cast<long>(median(peaks));
}

// Uses a stream of its own, so the precision set here does not leak into std::cout or the SVG
// file.
std::string fixed(double value, int decimals)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    return out.str();
}

std::string ratio(double value, double reference)
{
    return fixed(value / reference, 3) + "×";
}

// Picks an actual sample by cutting the index down, without interpolating: for 100 values and q =
// 0.99 the index is 0.99 * 99 = 98.01, so 98, the second largest. The list must not be empty.
double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

// One strip a program: a histogram of its start times on one shared axis,
// from the fastest start of all to the slowest program's 99th percentile,
// with its median marked.
void plot(const std::vector<program>& programs, const std::string& path)
{
    constexpr int bins = 80;
    constexpr double left = 150;
    constexpr double width = 560;
    constexpr double strip = 56;
    constexpr double top = 30;
    // Needs at least one program with at least one timed round, which main ensures by clamping
    // --runs to 1 and returning early with --counts.
    double low = programs.front().seconds.front();
    double high = 0;
    for (const auto& p : programs) {
        low = std::min(low, *std::min_element(p.seconds.begin(), p.seconds.end()));
        // Ending the axis at a 99th percentile keeps a few very slow starts from squeezing the
        // rest into the first bins.
        high = std::max(high, quantile(p.seconds, 0.99));
    }
    // Maps a time onto the drawing: with low at 200 µs and high at 600 µs, 300 µs lands at 150 +
    // 560 * 100 / 400 = 290.
    const auto x = [&](double seconds) { return left + width * (seconds - low) / (high - low); };
    const double height = top + strip * static_cast<double>(programs.size()) + 40;

    std::ofstream svg(path);
    svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << left + width + 20 << R"(" height=")" << height
        << R"(" font-family="sans-serif" font-size="12">)" << '\n'
        << R"(<rect width="100%" height="100%" fill="white"/>)" << '\n'
        << R"(<text x="10" y="18">Start to exit, )" << programs.front().seconds.size()
        << " interleaved runs each: share of runs by time</text>\n";
    for (std::size_t row = 0; row < programs.size(); ++row) {
        const program& p = programs[row];
        std::vector<int> counts(bins, 0);
        for (const double t : p.seconds) {
            // On that same axis 300 µs falls in bin 80 * 100 / 400 = 20, whose bar starts at 150 +
            // 560 * 20 / 80 = 290, in line with x. A time at or past high gets bin 80 or more and
            // is left out by the check below.
            const auto bin = static_cast<int>(static_cast<double>(bins) * (t - low) / (high - low));
            if (bin >= 0 && bin < bins) {
                ++counts[static_cast<std::size_t>(bin)];
            }
        }
        // Each strip is scaled to its own fullest bin, so bar heights compare within a program and
        // not between programs. The floor of 1 keeps the division below from being by zero when no
        // time fell in a bin.
        const int most = std::max(1, *std::max_element(counts.begin(), counts.end()));
        // The foot of this strip's bars: 30 + 56 - 8 = 78 for the first row. Its tallest bar is 56
        // - 14 = 42 high and so ends at y = 36, as the median line does.
        const double base = top + strip * static_cast<double>(row + 1) - 8;
        svg << R"(<text x="10" y=")" << base - 16 << R"(">)" << p.name << "</text>\n"
            << R"(<text x="10" y=")" << base - 2 << R"(" fill="#555">median )" << fixed(median(p.seconds) * 1e6, 0)
            << " µs</text>\n";
        for (int bin = 0; bin < bins; ++bin) {
            const double h = (strip - 14) * counts[static_cast<std::size_t>(bin)] / most;
            svg << R"(<rect x=")" << fixed(left + width * bin / bins, 1) << R"(" y=")" << fixed(base - h, 1)
                << R"(" width=")" << fixed(width / bins - 1, 1) << R"(" height=")" << fixed(h, 1)
                << R"(" fill="#4a7ab5"/>)" << '\n';
        }
        const double m = x(median(p.seconds));
        svg << R"(<line x1=")" << fixed(m, 1) << R"(" x2=")" << fixed(m, 1) << R"(" y1=")" << base - strip + 14
            << R"(" y2=")" << base << R"(" stroke="#c0392b" stroke-width="2"/>)" << '\n';
    }
    const double axis = top + strip * static_cast<double>(programs.size());
    svg << R"(<line x1=")" << left << R"(" x2=")" << left + width << R"(" y1=")" << axis << R"(" y2=")" << axis
        << R"(" stroke="black"/>)" << '\n';
    for (int tick = 0; tick <= 4; ++tick) {
        const double t = low + (high - low) * tick / 4;
        svg << R"(<text x=")" << fixed(x(t), 1) << R"(" y=")" << axis + 16 << R"(" text-anchor="middle">)"
            << fixed(t * 1e6, 0) << " µs</text>\n";
    }
    svg << "</svg>\n";
}

} // namespace

int main(int argc, char** argv)
{
    constexpr const char* usage = "usage: startup [--runs N] [--held NAME] [--plot FILE.svg] [--counts] NAME=PATH...\n";
    int runs = 2000;
    bool counts_only = false;
    std::string held;
    std::string plot_file;
    std::vector<program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails this test and falls through to the usage
        // message. The floor of 1 guarantees a sample for the medians.
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::stoi(argv[++i]));
        } else if (arg == "--held" && i + 1 < argc) {
            held = argv[++i];
        } else if (arg == "--plot" && i + 1 < argc) {
            plot_file = argv[++i];
        } else if (arg == "--counts") {
            // Overrides --runs wherever it stands among the arguments, because the rounds are set
            // to 0 only after parsing.
            counts_only = true;
        } else if (const auto equals = arg.find('='); equals != std::string::npos) {
            // The reference is good only until the next emplace_back, which may move the records.
            // The split is at the first "=", so a path may contain others.
            program& p = programs.emplace_back();
            p.name = arg.substr(0, equals);
            p.path = arg.substr(equals + 1);
        } else {
            std::cerr << usage;
            return 2;
        }
    }
    if (programs.empty()) {
        std::cerr << usage;
        return 2;
    }
    // Checked before the timing, so that a missing tool is reported at once and not after
    // thousands of rounds.
    for (const char* tool : {"/usr/bin/strace", "/usr/bin/valgrind", "/usr/bin/time"}) {
        if (access(tool, X_OK) != 0) {
            std::cerr << "startup: needs " << tool << " (apt-get install strace valgrind time)\n";
            return 1;
        }
    }

    if (counts_only) {
        runs = 0;
    } else {
        std::cerr << "startup: timing " << runs << " interleaved rounds of " << programs.size() << " programs\n";
    }
    for (auto& p : programs) {
        // The time is discarded. This also runs with --counts, and a program that cannot be
        // spawned ends the run here, before the scratch file exists.
        seconds_to_run(p.path); // into the page cache
    }
    for (int round = 0; round < runs; ++round) {
        // The test for 10 runs comes first because runs / 10 would be 0 below that, and the
        // remainder undefined. With 2000 runs a line appears every 200 rounds.
        if (runs >= 10 && (round + 1) % (runs / 10) == 0) {
            std::cerr << "startup: " << (round + 1) * 100 / runs << "% of the rounds\n";
        }
        for (auto& p : programs) {
            p.seconds.push_back(seconds_to_run(p.path));
        }
        // A second loop, since the reference's time for this round has to be in place first.
        // Pairing times taken moments apart lets slow drift largely cancel out of each ratio.
        for (auto& p : programs) {
            p.ratios.push_back(p.seconds.back() / programs.front().seconds.back());
        }
    }

    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the
    // X's.
    char scratch_name[] = "/tmp/startup-XXXXXX";
    const int scratch_fd = mkstemp(scratch_name);
    if (scratch_fd < 0) {
        std::perror("startup: mkstemp");
        return 1;
    }
    // Only the name is needed from here on: the tools and slurp each open the file for themselves.
    close(scratch_fd);
    const std::string scratch = scratch_name;
    for (auto& p : programs) {
        std::cerr << "startup: " << p.name << ": system calls" << (counts_only ? "" : ", instructions, peak memory")
                  << '\n';
        p.system_calls = system_calls(p.path, scratch);
        if (!counts_only) {
            p.instructions = instructions(p.path, scratch);
            p.peak_kib = peak_kib(p.path, scratch);
        }
        // The word struct is required, as a function named stat hides the type's plain name.
        struct stat info {};
        p.bytes = stat(p.path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
    }
    unlink(scratch_name);

    const program& reference = programs.front();
    const auto is_held = [&](const program& p) { return p.name == held; };
    // Equals end() when no program bears the name, and the targets are then left out of the
    // output.
    const auto held_program = std::find_if(programs.begin(), programs.end(), is_held);
    if (counts_only) {
        std::cout << "System calls from start to exit (strace -f -c, execve not counted), and executable sizes.\n\n"
                  << "| program | system calls | executable |\n|---|---:|---:|\n";
        for (const auto& p : programs) {
            std::cout << "| " << p.name << " | " << p.system_calls << " | " << p.bytes << " B |\n";
        }
        if (held_program != programs.end()) {
            const program& p = *held_program;
            // The same limits are written again for the full report at the end of main, so a
            // change to a target belongs in both places.
            const bool calls = p.system_calls <= reference.system_calls + 2;
            const bool size = p.bytes <= 32L * 1024;
            std::cout << "\nTargets for " << p.name << " against " << reference.name
                      << ": at most 2 system calls more, at most 32 KiB.\n"
                      << p.name << ": "
                      << (calls && size
                              ? "meets both"
                              : std::string("misses") + (calls ? "" : " system-calls") + (size ? "" : " size"))
                      << '\n';
        }
        // Leaves before the medians and the plot, which need timed rounds. The status is 0 whether
        // or not the targets were met; the verdict is only in the text.
        return 0;
    }
    const double reference_median = median(reference.seconds);
    std::cout << "Start to exit, " << runs << " interleaved runs each, standard output on /dev/null; ratios to "
              << reference.name << ".\n\n"
              << "| program | median time per start | × " << reference.name << " | median of pair ratios "
              << "| system calls | user-space instructions | × " << reference.name << " | peak memory | × "
              << reference.name << " | executable |\n"
              << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& p : programs) {
        // Two views of the same rounds follow: the ratio of the two medians, and the median of the
        // round-by-round ratios, which need not agree.
        const double m = median(p.seconds);
        std::cout << "| " << p.name << " | " << fixed(m * 1e6, 1) << " µs | " << ratio(m, reference_median) << " | "
                  << fixed(median(p.ratios), 3) << "× | " << p.system_calls << " | " << p.instructions << " | "
                  << ratio(static_cast<double>(p.instructions), static_cast<double>(reference.instructions)) << " | "
                  << p.peak_kib << " KiB | "
                  << ratio(static_cast<double>(p.peak_kib), static_cast<double>(reference.peak_kib)) << " | " << p.bytes
                  << " B |\n";
    }

    if (!plot_file.empty()) {
        plot(programs, plot_file);
        std::cerr << "startup: wrote " << plot_file << '\n';
    }

    // What the held program must meet, against the reference.
    if (const auto p = held_program; p != programs.end()) {
        std::string missed;
        // Judged on the ratio of medians, not on the pair ratios: against a reference median of
        // 200 µs, anything up to 230 µs passes.
        if (median(p->seconds) > 1.15 * reference_median) {
            missed += " time";
        }
        if (p->system_calls > reference.system_calls + 2) {
            missed += " system-calls";
        }
        if (p->bytes > 32L * 1024) {
            missed += " size";
        }
        // Each missed target added its own word with a leading space, so the list follows "misses"
        // directly, as in "misses time size".
        std::cout << "\nTargets for " << p->name << " against " << reference.name
                  << ": time ≤ 1.15×, at most 2 system calls more, at most 32 KiB.\n"
                  << p->name << ": " << (missed.empty() ? "meets all three" : "misses" + missed) << '\n';
    }
    return 0;
}

// Start-up cost, side by side: starts each program with standard output on
// /dev/null many times, interleaved (a b c a b c ...) so that the machine's
// drift touches all alike, and prints one table. The first program is the
// reference every ratio is taken against. Beside the times stand the figures
// that do not drift: system calls (strace), user-space instructions
// (callgrind), peak resident memory (GNU time) and the executable's size.
//
//     startup [--runs N] NAME=PATH...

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

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

namespace {

struct program {
    std::string name;
    std::string path;
    std::vector<double> seconds; // one per round
    std::vector<double> ratios;  // to the reference, round by round
    long system_calls = 0;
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
    posix_spawn_file_actions_addopen(&actions, 2, stderr_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const auto& a : argv) {
        pointers.push_back(const_cast<char*>(a.c_str())); // NOLINT(cppcoreguidelines-pro-type-const-cast): exec's type
    }
    pointers.push_back(nullptr);
    pid_t child = 0;
    const int failed = posix_spawn(&child, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        std::cerr << "startup: cannot start " << argv[0] << '\n';
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double seconds_to_run(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    run({path});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
    const auto at = text.rfind(marker);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    std::string digits;
    for (auto c = text.begin() + static_cast<std::ptrdiff_t>(at + marker.size()); c != text.end(); ++c) {
        if (*c >= '0' && *c <= '9') {
            digits += *c;
        } else if (*c != ',' && *c != ' ' && *c != ':') {
            break;
        }
    }
    return digits.empty() ? std::nullopt : std::optional<long>(std::stol(digits));
}

long system_calls(const std::string& path, const std::string& scratch)
{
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
    fields >> percent >> seconds >> per_call >> calls;
    return calls;
}

long instructions(const std::string& path, const std::string& scratch)
{
    run({"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", path}, scratch.c_str());
    return number_after(slurp(scratch), "Collected").value_or(-1);
}

// The median of a few runs: the kernel's accounting moves by a page or two.
long peak_kib(const std::string& path, const std::string& scratch)
{
    std::vector<double> peaks;
    for (int i = 0; i < 5; ++i) {
        run({"/usr/bin/time", "-f", "peak %M", "-o", scratch, path});
        peaks.push_back(static_cast<double>(number_after(slurp(scratch), "peak").value_or(-1)));
    }
    return static_cast<long>(median(peaks));
}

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

} // namespace

int main(int argc, char** argv)
{
    constexpr const char* usage = "usage: startup [--runs N] NAME=PATH...\n";
    int runs = 2000;
    std::vector<program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::stoi(argv[++i]));
        } else if (const auto equals = arg.find('='); equals != std::string::npos) {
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
    for (const char* tool : {"/usr/bin/strace", "/usr/bin/valgrind", "/usr/bin/time"}) {
        if (access(tool, X_OK) != 0) {
            std::cerr << "startup: needs " << tool << " (apt-get install strace valgrind time)\n";
            return 1;
        }
    }

    for (auto& p : programs) {
        seconds_to_run(p.path); // into the page cache
    }
    for (int round = 0; round < runs; ++round) {
        for (auto& p : programs) {
            p.seconds.push_back(seconds_to_run(p.path));
        }
        for (auto& p : programs) {
            p.ratios.push_back(p.seconds.back() / programs.front().seconds.back());
        }
    }

    char scratch_name[] = "/tmp/startup-XXXXXX";
    const int scratch_fd = mkstemp(scratch_name);
    if (scratch_fd < 0) {
        std::perror("startup: mkstemp");
        return 1;
    }
    close(scratch_fd);
    const std::string scratch = scratch_name;
    for (auto& p : programs) {
        p.system_calls = system_calls(p.path, scratch);
        p.instructions = instructions(p.path, scratch);
        p.peak_kib = peak_kib(p.path, scratch);
        struct stat info {};
        p.bytes = stat(p.path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
    }
    unlink(scratch_name);

    const program& reference = programs.front();
    const double reference_median = median(reference.seconds);
    std::cout << "Start to exit, " << runs << " interleaved runs each, standard output on /dev/null; ratios to "
              << reference.name << ".\n\n"
              << "| program | median time per start | × " << reference.name << " | median of pair ratios "
              << "| system calls | user-space instructions | × " << reference.name << " | peak memory | × "
              << reference.name << " | executable |\n"
              << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& p : programs) {
        const double m = median(p.seconds);
        std::cout << "| " << p.name << " | " << fixed(m * 1e6, 1) << " µs | " << ratio(m, reference_median) << " | "
                  << fixed(median(p.ratios), 3) << "× | " << p.system_calls << " | " << p.instructions << " | "
                  << ratio(static_cast<double>(p.instructions), static_cast<double>(reference.instructions)) << " | "
                  << p.peak_kib << " KiB | "
                  << ratio(static_cast<double>(p.peak_kib), static_cast<double>(reference.peak_kib)) << " | " << p.bytes
                  << " B |\n";
    }

    // What every other program is held to, as ratios to the reference.
    std::cout << "\nTargets: time ≤ 1.05×, instructions ≤ 1.10×, no more system calls, peak memory ≤ 1.10×.\n";
    for (const auto& p : programs) {
        if (&p == &reference) {
            continue;
        }
        std::string missed;
        if (median(p.seconds) > 1.05 * reference_median) {
            missed += " time";
        }
        if (static_cast<double>(p.instructions) > 1.10 * static_cast<double>(reference.instructions)) {
            missed += " instructions";
        }
        if (p.system_calls > reference.system_calls) {
            missed += " system-calls";
        }
        if (static_cast<double>(p.peak_kib) > 1.10 * static_cast<double>(reference.peak_kib)) {
            missed += " peak-memory";
        }
        std::cout << p.name << ": " << (missed.empty() ? "meets all four" : "misses" + missed) << '\n';
    }
    return 0;
}

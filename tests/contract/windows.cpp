// Starting the program on Windows: CreateProcess with the standard handles a
// case names in STARTUPINFO, inheritable for that one call; a wait with the
// time limit, TerminateProcess past it, GetExitCodeProcess; then what reached
// the program's output.

#include "contract.hpp"
#include "owned.hpp"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace contract {
namespace {

// Runs one contract case on Windows. start launches every copy the case asks for, then finish
// waits for each in turn against one shared deadline and collects its exit status, standard error
// and output. launch chooses the standard handles through prepare_input and prepare_output, and
// keeps them, with the temporary files and pipe ends behind them, in a started record that must
// outlive the program. The record's observe value tells finish how to read the output back.
// Windows calls that fail during setup and are checked end the whole suite here, while
// not_applicable returns a reason for a case that cannot run and an empty string for one that can.
[[noreturn]] void fail_setup(const char* what)
{
    std::fprintf(stderr, "contract: %s failed, error %lu\n", what, GetLastError());
    std::abort();
}

// The program gets a handle of the suite's only through STARTUPINFO.
struct handles {
    using value_type = HANDLE;
    static constexpr HANDLE none = nullptr;
    // Both values count as not open because the API has two failure values: CreateFileW returns
    // INVALID_HANDLE_VALUE, while other calls leave or return null.
    static bool is_open(HANDLE value) { return value != nullptr && value != INVALID_HANDLE_VALUE; }
    static void close(HANDLE value) { CloseHandle(value); }
    [[noreturn]] static void fail_setup(const char* what) { contract::fail_setup(what); }
};
using handle = owned<handles>;

std::wstring wide(const std::string& text)
{
    // UTF-16 never takes more units than UTF-8 takes bytes, so the byte count is room enough and
    // the result is then cut to size: a two-byte "é" becomes one unit. For empty text the call
    // returns 0 and the result stays empty.
    std::wstring result(text.size(), L'\0');
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                                         static_cast<int>(result.size()));
    result.resize(static_cast<std::size_t>(size));
    return result;
}

// Every byte a file or pipe holds, up to its end or until its writers have all gone.
std::string read_to_end(const handle& source)
{
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    // The end shows in two ways: at the end of a file ReadFile succeeds with no bytes, and on a
    // pipe whose writers have gone it fails.
    while (ReadFile(source.get(), chunk, sizeof chunk, &got, nullptr) != 0 && got > 0) {
        bytes.append(chunk, got);
    }
    return bytes;
}

// A file in the temporary folder, deleted when the suite is done with it.
class temporary_file {
public:
    temporary_file()
    {
        wchar_t folder[MAX_PATH + 1];
        wchar_t name[MAX_PATH + 1];
        // With 0 as its number, GetTempFileNameW picks an unused name and creates the file, which
        // is why open can ask for OPEN_EXISTING.
        if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"ctr", 0, name) == 0) {
            fail_setup("GetTempFileName");
        }
        name_ = name;
    }
    temporary_file(const temporary_file&) = delete;
    temporary_file& operator=(const temporary_file&) = delete;
    temporary_file(temporary_file&&) = delete;
    temporary_file& operator=(temporary_file&&) = delete;
    ~temporary_file() { DeleteFileW(name_.c_str()); }

    [[nodiscard]] handle open(DWORD access) const
    {
        // Full sharing lets several handles to the file be open at once, and lets DeleteFileW
        // succeed while one still is; the file then goes with its last handle.
        return handle{CreateFileW(name_.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                      "CreateFile"};
    }

    // A fresh handle starts at offset 0, wherever the program's own handle has got to.
    [[nodiscard]] std::string read() const { return read_to_end(open(GENERIC_READ)); }

private:
    std::wstring name_;
};

// Returns {reader, writer}, the order the std::tie calls rely on. Neither end is inheritable until
// launch marks the one the program is to get.
std::pair<handle, handle> make_pipe()
{
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    if (CreatePipe(&reader, &writer, nullptr, 0) == 0) {
        fail_setup("CreatePipe");
    }
    return {handle{reader}, handle{writer}};
}

// A message-mode named pipe, which keeps one message per WriteFile:
// {the suite's end, the program's}.
std::pair<handle, handle> make_message_pipe()
{
    static int made = 0;
    // The process id keeps suites running at the same time apart, and the counter keeps the pipes
    // of one suite apart.
    const std::wstring name =
        L"\\\\.\\pipe\\contract-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
    handle server{CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                   PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 0, 65536, 0, nullptr),
                  "CreateNamedPipe"};
    handle client{CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
                  "CreateFile on a pipe"};
    // The client has already been opened, so ConnectNamedPipe normally returns 0 with
    // ERROR_PIPE_CONNECTED, which here means success.
    if (ConnectNamedPipe(server.get(), nullptr) == 0 && GetLastError() != ERROR_PIPE_CONNECTED) {
        fail_setup("ConnectNamedPipe");
    }
    return {std::move(server), std::move(client)};
}

// Every message waiting in a message-mode pipe: one per write request.
std::pair<std::string, int> drain_messages(const handle& pipe)
{
    std::string bytes;
    int messages = 0;
    std::vector<char> message(65536);
    DWORD got = 0;
    // Unlike read_to_end, this does not stop at a read of 0 bytes: an empty message is still a
    // write and is counted. The loop ends when ReadFile fails, as it does once the pipe is empty
    // and its writer closed.
    while (ReadFile(pipe.get(), message.data(), static_cast<DWORD>(message.size()), &got, nullptr) != 0) {
        bytes.append(message.data(), got);
        ++messages;
    }
    return {bytes, messages};
}

// One argument as CommandLineToArgvW and the C runtime read it back.
void append_quoted(std::wstring& line, const std::wstring& argument)
{
    // An empty argument needs quotes or it would vanish from the line. Backslashes alone need
    // none, since they are special only before a quote.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes ahead of a quote are doubled and one more escapes the quote itself, so one
        // backslash and a quote become three backslashes and a quote. Ahead of any other character
        // they are written unchanged.
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// An environment block: NAME=VALUE strings, each ended by a NUL, and one more NUL.
std::wstring environment_block(environment env)
{
    std::wstring block;
    if (env != environment::empty) {
        wchar_t* const inherited = GetEnvironmentStringsW();
        // Each step skips one string and its NUL; the empty string at the end of the block stops
        // the loop.
        for (const wchar_t* v = inherited; *v != L'\0'; v += std::wcslen(v) + 1) {
            block.append(v).push_back(L'\0');
        }
        FreeEnvironmentStringsW(inherited);
    }
    if (env == environment::foreign) {
        for (const wchar_t* v : {L"LC_ALL=de_DE.UTF-8", L"LANG=tr_TR.UTF-8", L"TZ=Pacific/Kiritimati", L"PATHEXT=.X",
                                 L"COMSPEC=Z:\\nowhere", L"TERM=dumb"}) {
            block.append(v).push_back(L'\0');
        }
    }
    block.push_back(L'\0');
    if (block.size() == 1) {
        block.push_back(L'\0'); // an empty block is two NULs
    }
    return block;
}

// How the suite reads what reached an output, once the program has ended.
enum class observe { nothing, file, stream, messages };

// One started program and what the suite holds for it.
struct started {
    handle in;
    handle in_writer; // held open so that an empty pipe stays open
    // What STARTUPINFO receives, without ownership. It is kept apart from out_owned because the
    // invalid_handle case passes a value that must not be closed; otherwise it equals out_owned's
    // handle and is stale once finish resets that.
    HANDLE out = nullptr;
    handle out_owned;
    handle reader; // the suite's end of a pipe
    std::unique_ptr<temporary_file> out_file;
    // Stays at nothing for outputs that leave nothing to read back, such as the null device, a
    // read-only file or a broken pipe.
    observe how = observe::nothing;
    temporary_file errors_file;
    handle errors;
    handle process;
};

handle open_null_device(DWORD access)
{
    return handle{CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)};
}

void prepare_input(started& s, input in)
{
    switch (in) {
    case input::null_device:
        s.in = open_null_device(GENERIC_READ);
        break;
    case input::closed:
        break;
    case input::empty_pipe:
        // Nothing is ever written to this pipe, so a program that reads its input blocks until the
        // time limit instead of seeing an end of file.
        std::tie(s.in, s.in_writer) = make_pipe();
        break;
    case input::terminal:
        break; // not applicable
    }
}

void prepare_output(started& s, output out)
{
    switch (out) {
    case output::file:
        s.out_file = std::make_unique<temporary_file>();
        s.out_owned = s.out_file->open(GENERIC_WRITE);
        s.how = observe::file;
        break;
    case output::appended_file: {
        s.out_file = std::make_unique<temporary_file>();
        const handle writer = s.out_file->open(GENERIC_WRITE);
        DWORD written = 0;
        WriteFile(writer.get(), kept.data(), static_cast<DWORD>(kept.size()), &written, nullptr);
        // Append access without general write access puts every write at the end of the file, so
        // what finish reads back begins with kept.
        s.out_owned = s.out_file->open(FILE_APPEND_DATA | SYNCHRONIZE);
        s.how = observe::file;
        break;
    }
    case output::pipe:
        std::tie(s.reader, s.out_owned) = make_pipe();
        s.how = observe::stream;
        break;
    case output::messages:
        std::tie(s.reader, s.out_owned) = make_message_pipe();
        s.how = observe::messages;
        break;
    case output::null_device:
        s.out_owned = open_null_device(GENERIC_WRITE);
        break;
    case output::closed:
        break;
    case output::invalid_handle:
        s.out = INVALID_HANDLE_VALUE;
        // Returns early because the assignment after the switch would replace the invalid value
        // with out_owned's handle.
        return;
    case output::read_only:
        s.out_file = std::make_unique<temporary_file>();
        s.out_owned = s.out_file->open(GENERIC_READ);
        break;
    case output::directory: {
        wchar_t folder[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, folder);
        // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS.
        s.out_owned = handle{CreateFileW(folder, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
        break;
    }
    case output::broken_pipe:
        std::tie(s.reader, s.out_owned) = make_pipe();
        // With its only reader closed before the launch, the pipe fails the program's first write.
        s.reader.reset();
        break;
    default:
        break; // not applicable
    }
    s.out = s.out_owned.get();
}

void set_inherited(HANDLE h, bool inherited)
{
    if (h != nullptr && h != INVALID_HANDLE_VALUE) {
        SetHandleInformation(h, HANDLE_FLAG_INHERIT, inherited ? HANDLE_FLAG_INHERIT : 0);
    }
}

void launch(started& s, const contract_case& c, const std::vector<std::string>& command)
{
    prepare_input(s, c.in);
    prepare_output(s, c.out);
    s.errors = s.errors_file.open(GENERIC_WRITE);

    std::wstring line;
    for (const auto& argument : command) {
        append_quoted(line, wide(argument));
        line += L' ';
    }
    for (const auto& argument : c.args) {
        append_quoted(line, wide(argument));
        line += L' ';
    }
    line.pop_back();
    std::wstring env = environment_block(c.env);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = s.in.get();
    startup.hStdOutput = s.out;
    startup.hStdError = s.errors.get();
    // Inheritable for this one call, so that no other program gets them.
    const HANDLE standard[] = {startup.hStdInput, startup.hStdOutput, startup.hStdError};
    for (const HANDLE h : standard) {
        set_inherited(h, true);
    }
    DWORD flags = CREATE_UNICODE_ENVIRONMENT;
    if (c.setup == before::no_console) {
        flags |= DETACHED_PROCESS;
    }
    // A CreateProcess that fails has started nothing: under wine it has
    // failed so (error 1359) when the new process's wine exited before its
    // start was done, which a layout not randomized prevents (see
    // tests/windows.cmake). Such a call is tried again, saying so, a few
    // times at most. A program that started is never started again,
    // whatever it did.
    PROCESS_INFORMATION process{};
    constexpr int tries = 3;
    BOOL created = FALSE;
    for (int attempt = 1; created == 0 && attempt <= tries; ++attempt) {
        created = CreateProcessW(wide(command.front()).c_str(), line.data(), nullptr, nullptr, TRUE, flags, env.data(),
                                 nullptr, &startup, &process);
        if (created == 0 && attempt < tries) {
            std::fprintf(stderr, "contract: %s: CreateProcess failed, error %lu, and started nothing: try %d of %d\n",
                         c.name.c_str(), GetLastError(), attempt + 1, tries);
            Sleep(200);
        }
    }
    for (const HANDLE h : standard) {
        set_inherited(h, false);
    }
    if (created == 0) {
        fail_setup("CreateProcess");
    }
    CloseHandle(process.hThread);
    s.process = handle{process.hProcess};
}

run_result finish(started& s, DWORD deadline)
{
    run_result result;
    const DWORD now = GetTickCount();
    // The tick count wraps at 32 bits, so the difference is judged as signed: with now at
    // 0xFFFFFFF0 and deadline at 0x10, 32 ms are left. Past the deadline left is 0, and the wait
    // only checks whether the program has already ended.
    const DWORD left = static_cast<LONG>(deadline - now) > 0 ? deadline - now : 0;
    if (WaitForSingleObject(s.process.get(), left) != WAIT_OBJECT_0) {
        TerminateProcess(s.process.get(), 1);
        // TerminateProcess only requests the end, so this waits until the program has really gone
        // and its handles are closed. The result then carries no exit status.
        WaitForSingleObject(s.process.get(), INFINITE);
    } else {
        DWORD status = 0;
        GetExitCodeProcess(s.process.get(), &status);
        result.ended = true;
        result.status = static_cast<int>(status);
    }
    s.errors.reset();
    result.standard_error = s.errors_file.read();
    // Must come before the pipe is read, since a read would wait forever while the suite itself
    // still held a write end.
    s.out_owned.reset(); // the pipes' last writer, now that the program has gone
    switch (s.how) {
    case observe::nothing:
        break;
    case observe::file:
        result.bytes = s.out_file->read();
        break;
    case observe::stream:
        result.bytes = read_to_end(s.reader);
        break;
    case observe::messages:
        std::tie(result.bytes, result.writes) = drain_messages(s.reader);
        break;
    }
    return result;
}

} // namespace

std::string not_applicable(const contract_case& c)
{
    if (c.setup != before::nothing && c.setup != before::no_console) {
        return "file size limits, signals and job control are POSIX's";
    }
    if (c.in == input::terminal || c.out == output::terminal) {
        return "a console: what reached it can be read back only from its screen buffer, which this suite does not "
               "read";
    }
    // The outputs that return an empty string are those prepare_output sets up; a new kind must be
    // added in both places, or it falls to the socket reason here.
    switch (c.out) {
    case output::file:
    case output::appended_file:
    case output::pipe:
    case output::messages:
    case output::null_device:
    case output::closed:
    case output::invalid_handle:
    case output::read_only:
    case output::directory:
    case output::broken_pipe:
        return "";
    case output::named_pipe:
    case output::event_counter:
    case output::sealed_file:
    case output::full_device:
    case output::full_pipe:
    case output::hung_up_terminal:
        return "a POSIX kind of descriptor, which Windows has no handle like";
    default:
        return "a socket as a standard handle: this suite starts Windows programs with files and pipes";
    }
}

std::vector<run_result> start(const contract_case& c, const std::vector<std::string>& command)
{
    // Held by pointer because a started contains a temporary_file, which can be neither copied nor
    // moved when the vector grows.
    std::vector<std::unique_ptr<started>> copies;
    for (int i = 0; i < c.copies; ++i) {
        launch(*copies.emplace_back(std::make_unique<started>()), c, command);
    }
    // Taken after the last launch and shared, so the copies run side by side and the whole group
    // gets one time limit, not one each. The sum may wrap, which finish allows for.
    const DWORD deadline = GetTickCount() + time_limit_seconds * 1000;
    std::vector<run_result> results;
    results.reserve(copies.size());
    for (auto& s : copies) {
        results.push_back(finish(*s, deadline));
    }
    return results;
}

} // namespace contract

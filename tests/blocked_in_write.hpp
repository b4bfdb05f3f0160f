// Whether a thread waits in a write, as Linux shows the system call a task
// is in: the first field of /proc/PID/syscall (or /proc/PID/task/TID/syscall)
// is the call's number while the task is blocked in one, and otherwise -1 or
// "running". An emulator or a runtime that writes for a program shows its
// own write there.
#pragma once

#include <sys/syscall.h>

#include <fstream>
#include <string>

inline bool blocked_in_write(const std::string& task)
{
    std::ifstream state{task + "/syscall"};
    long number = -1;
    return state >> number && (number == SYS_write || number == SYS_writev);
}

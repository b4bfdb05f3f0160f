/* The floor: the least any program on this C library does for the same job. */
#include <signal.h>
#include <unistd.h>

int main(void)
{
    static const char line[] = "Print the package works and the value is: 84\n ";
    sigset_t write_signals;

    sigemptyset(&write_signals);
    sigaddset(&write_signals, SIGPIPE);
    sigaddset(&write_signals, SIGXFSZ);
    sigaddset(&write_signals, SIGIO);
    sigprocmask(SIG_BLOCK, &write_signals, NULL);
    ssize_t written = write(STDOUT_FILENO, line, sizeof line - 1);
    (void)written;
    return 0;
}

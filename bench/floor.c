/* The floor: the least any program on this C library does for the same job. */
#include <signal.h>
#include <unistd.h>

int main(void)
{
    static const char line[] = "Print the package works and the value is: 84\n ";

    signal(SIGPIPE, SIG_IGN);
    ssize_t written = write(STDOUT_FILENO, line, sizeof line - 1);
    (void)written;
    return 0;
}

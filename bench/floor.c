/* The floor: the least any program on this C library does for the same job. */
#include <signal.h>
#include <string.h>
#include <unistd.h>

int main(void)
{
    static const char line[] = "Print the package works and the value is: 84\n ";
    static const int stops[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
    sigset_t held;

    /* main's mask: every signal but those that stop a program */
    memset(&held, 0xff, sizeof held);
    for (unsigned i = 0; i < sizeof stops / sizeof stops[0]; ++i) {
        sigdelset(&held, stops[i]);
    }
    sigprocmask(SIG_BLOCK, &held, NULL);
    ssize_t written = write(STDOUT_FILENO, line, sizeof line - 1);
    (void)written;
    return 0;
}

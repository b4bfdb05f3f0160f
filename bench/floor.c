/* The floor: the least any program on this C library does for the same job. */
#define _GNU_SOURCE /* F_GETSIG */
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

int main(void)
{
    static const char line[] = "Print the package works and the value is: 84\n ";
    static const int stops[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
    sigset_t held;

    /* main's mask: every signal but those that stop a program, bar the one
     * standard output raises, through the kernel's own call */
    const int raised = fcntl(STDOUT_FILENO, F_GETSIG);
    memset(&held, 0xff, sizeof held);
    for (unsigned i = 0; i < sizeof stops / sizeof stops[0]; ++i) {
        if (stops[i] != raised) {
            sigdelset(&held, stops[i]);
        }
    }
    syscall(SYS_rt_sigprocmask, (long)SIG_BLOCK, &held, NULL, (long)((_NSIG - 1 + 7) / 8));
    ssize_t written = write(STDOUT_FILENO, line, sizeof line - 1);
    (void)written;
    return 0;
}

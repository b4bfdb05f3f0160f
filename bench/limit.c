/* The limit: the system calls a correct run of main cannot do without, and
 * nothing else. No C library and no start-up code: the kernel starts it at
 * _start, asks which signal standard output raises, and holds back every
 * signal a write can raise, all but those that stop a program unless it is
 * that one, as main does, writes the line (going on after a partial
 * write or an interrupted call, as main's write does) and exits with status
 * 0. Linux x86-64 only; a measurement reference, never installed. */
#include <asm/errno.h>
#include <asm/fcntl.h>
#include <asm/signal.h>
#include <asm/unistd.h>

static long system_call(long number, long a, long b, long c, long d)
{
    long result;
    register long r10 __asm__("r10") = d;
    __asm__ volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10) : "rcx", "r11", "memory");
    return result;
}

static const char line[] = "Print the package works and the value is: 84\n ";

/* Entered with the stack as the kernel left it, not as a call would. */
__attribute__((noreturn, force_align_arg_pointer)) void _start(void)
{
#define BIT(signal) (1UL << ((signal)-1))
    const long raised = system_call(__NR_fcntl, 1, F_GETSIG, 0, 0);
    const unsigned long stops = BIT(SIGHUP) | BIT(SIGINT) | BIT(SIGQUIT) | BIT(SIGTERM) | BIT(SIGALRM) | BIT(SIGTSTP) |
                                BIT(SIGTTIN) | BIT(SIGTTOU) | BIT(SIGCONT);
    const unsigned long held = ~stops | (raised > 0 && raised <= 64 ? BIT(raised) : 0);
    system_call(__NR_rt_sigprocmask, SIG_BLOCK, (long)&held, 0, sizeof held);

    for (unsigned long written = 0; written < sizeof line - 1;) {
        const long accepted = system_call(__NR_write, 1, (long)(line + written), (long)(sizeof line - 1 - written), 0);
        if (accepted == -EINTR) {
            continue;
        }
        if (accepted <= 0) {
            break;
        }
        written += (unsigned long)accepted;
    }
    system_call(__NR_exit_group, 0, 0, 0, 0);
    __builtin_unreachable();
}

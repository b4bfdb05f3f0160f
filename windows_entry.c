/* Where the Windows build's process starts, in place of the C runtime's
 * start-up. main needs nothing that start-up does: it has no static
 * constructors, no thread-local storage and no use for the C library (a test
 * checks the executable for each), so the process starts here, calls main
 * once and ends with its status. */
#include <stddef.h>
#include <windows.h>

int main(void);

/* GCC calls __main first thing in main, for the C runtime to run static
 * constructors. There are none to run. */
void __main(void) {}

/* The one C library function the program calls, to copy the bytes of the
 * line. Compiled with -fno-builtin, so that the loop is not made a call to
 * itself. */
void* memcpy(void* to, const void* from, size_t size)
{
    void* const start = to;
#if defined(__x86_64__)
    __asm__ volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(size) : : "memory");
#else
    unsigned char* out = to;
    for (const unsigned char* in = from; size != 0; --size) {
        *out++ = *in++;
    }
#endif
    return start;
}

/* The linker's default entry point for a console program. */
void mainCRTStartup(void)
{
    ExitProcess((UINT)main());
}

/* Windows moves an image to a random base (ASLR) only when it has a base
 * relocation table, and the linker writes one only for the absolute
 * addresses the image holds. x86-64 code reaches everything relative to the
 * instruction, so the program alone would have none: this pointer, which
 * nothing reads, is the one absolute address that gives main.exe its table. */
__attribute__((used)) static void (*const relocated_entry)(void) = mainCRTStartup;

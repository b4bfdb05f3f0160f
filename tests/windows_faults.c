/* Windows programs with one fault each, built as fault_<NAME> with FAULT_<NAME>
 * defined, and the correct one with none: the Windows contract suite must
 * reject each faulty one and accept the correct one. */
#include <windows.h>

static const char line[] = "Print the package works and the value is: 84\n ";
static const char line_with_cr[] = "Print the package works and the value is: 84\r\n ";

int main(void)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD done = 0;
#ifdef FAULT_READS_INPUT
    char byte;
    ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &done, NULL);
#endif
#ifdef FAULT_CRASHES_WITHOUT_OUTPUT
    if (out == NULL || out == INVALID_HANDLE_VALUE) {
        *(volatile char*)0 = 0;
    }
#endif
#if defined(FAULT_TWO_WRITES)
    WriteFile(out, line, 20, &done, NULL);
    WriteFile(out, line + 20, sizeof line - 21, &done, NULL);
#elif defined(FAULT_CR_LF)
    WriteFile(out, line_with_cr, sizeof line_with_cr - 1, &done, NULL);
#elif defined(FAULT_NO_LAST_BLANK)
    WriteFile(out, line, sizeof line - 2, &done, NULL);
#else
    WriteFile(out, line, sizeof line - 1, &done, NULL);
#endif
#ifdef FAULT_SPEAKS_ON_ERROR
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), "main: done\n", 11, &done, NULL);
#endif
#ifdef FAULT_EXIT_STATUS_1
    return 1;
#else
    return 0;
#endif
}

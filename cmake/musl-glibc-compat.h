/* libstdc++'s headers for Linux test glibc's version with __GLIBC_PREREQ,
 * which musl does not define: on musl, no glibc version is met. */
#ifndef __GLIBC_PREREQ
#define __GLIBC_PREREQ(major, minor) 0
#endif

/* Preloaded into the armhf test programs when they run under qemu-user.
 *
 * qemu-user 7.2 passes waitid(P_PIDFD, ...) through to the host kernel, which supports it, but
 * refuses clone(CLONE_PIDFD) with EINVAL. QProcess asks the first to decide whether to use the
 * second, so every process start failed ("Resource error (fork failure)"). Answering that probe
 * as a kernel without pidfds does makes QProcess fork the classic way, which qemu handles.
 *
 * The library takes itself out of LD_PRELOAD once loaded, so that the host programs the tests
 * start (sh, tar, openssl ...) do not try to load an ARM library. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/syscall.h>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

__attribute__((constructor)) static void klov_sin_pidfd_carga(void)
{
    unsetenv("LD_PRELOAD");
}

long syscall(long number, ...)
{
    static long (*real)(long, ...);
    long a[7];
    va_list ap;
    va_start(ap, number);
    for (int i = 0; i < 7; ++i)
        a[i] = va_arg(ap, long);
    va_end(ap);
    if (number == SYS_waitid && a[0] == P_PIDFD) {
        errno = EINVAL;
        return -1;
    }
    if (!real)
        real = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
}

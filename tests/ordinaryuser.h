#pragma once
// For tests of what a file's rights refuse, which the superuser would pass.
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs `work` with the rights of an ordinary user: in a child process
// that gives up the superuser's rights when the test runs as root.
inline bool asOrdinaryUser(const std::function<bool()> &work)
{
    if (geteuid() != 0)
        return work();
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

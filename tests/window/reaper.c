/*
 * reaper: runs a command as its child and stays until every process below it has ended.
 *
 *   reaper COMMAND [ARG...]
 *
 * It prints "child PID" once the child runs. As a child subreaper it adopts whatever the child
 * leaves behind (the web view's helper processes, once the host has been killed) and waits for
 * them, so that no zombie is left for a process 1 that does not reap. It ends when nothing is left
 * below it: with the child's exit status, or by the child's own signal.
 */
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: reaper COMMAND [ARG...]\n", stderr);
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        perror("reaper: PR_SET_CHILD_SUBREAPER");
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) {
        perror("reaper: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        perror("reaper: exec");
        _exit(127);
    }
    printf("child %d\n", (int)child);
    fflush(stdout);

    int child_status = 0;
    for (;;) {
        int status = 0;
        const pid_t ended = wait(&status);
        if (ended < 0) {
            if (errno == EINTR)
                continue;
            break; /* ECHILD: nothing left below */
        }
        if (ended == child)
            child_status = status;
    }
    if (WIFSIGNALED(child_status)) {
        signal(WTERMSIG(child_status), SIG_DFL);
        raise(WTERMSIG(child_status));
    }
    return WIFEXITED(child_status) ? WEXITSTATUS(child_status) : 1;
}

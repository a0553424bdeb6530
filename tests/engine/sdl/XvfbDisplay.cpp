/*
 * Starts an Xvfb process and learns its display number through a pipe. The child hands the pipe's
 * write end to Xvfb, the parent reads up to a newline, and only then are the pid and DISPLAY set.
 * The destructor goes by that pid: it stops the server and puts DISPLAY back.
 */
#include "XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace engine_test {

XvfbDisplay::XvfbDisplay()
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        const std::string fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    // With the parent's copy closed, read returns 0 once Xvfb exits, instead of the poll waiting
    // its full ten seconds.
    close(pipeEnds[1]);
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    pollfd waitFor{pipeEnds[0], POLLIN, 0};
    while (poll(&waitFor, 1, 10000) > 0) {
        char buffer[16];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
        if (got <= 0) {
            break;
        }
        // The number may arrive in pieces, so reading goes on until the newline.
        number.append(buffer, static_cast<std::size_t>(got));
        if (number.find('\n') != std::string::npos) {
            break;
        }
    }
    close(pipeEnds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) {
        number.pop_back();
    }
    if (number.empty()) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return;
    }
    pid = child;
    name = ":" + number;
    if (const char* display = std::getenv("DISPLAY")) {
        // Copied, since setenv may replace the string getenv points to.
        previous = display;
        hadPrevious = true;
    }
    setenv("DISPLAY", name.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay()
{
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (hadPrevious) {
        setenv("DISPLAY", previous.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

}  // namespace engine_test

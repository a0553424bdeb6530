#include "tools/lotusreach-sim/TemporaryStore.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

// The signals whose default action ends the process without unwinding.
constexpr std::array<int, 4> kFatalSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The folder a signal handler removes, and the process that made it (a worker forked from that
// process leaves the folder to it).
char removedFolder[4096];
pid_t folderOwner = 0;

// A directory entry as getdents64 returns it.
struct DirectoryEntry {
    ino64_t inode;
    off64_t next;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Removes every file directly in the folder, then the folder, with system calls only (safe in
// a signal handler: no allocation, no lock).
void RemoveFolderFromHandler()
{
    const int fd = ::open(removedFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    alignas(DirectoryEntry) static char buffer[8192];
    long read = 0;
    while ((read = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
        for (long at = 0; at < read;) {
            const auto* entry = reinterpret_cast<const DirectoryEntry*>(buffer + at);
            if (std::strcmp(entry->name, ".") != 0 && std::strcmp(entry->name, "..") != 0) {
                ::unlinkat(fd, entry->name, 0);
            }
            at += entry->length;
        }
    }
    ::close(fd);
    ::rmdir(removedFolder);
}

}  // namespace

TemporaryStore::TemporaryStore()
{
    const char* variable = std::getenv("TMPDIR");
    const std::string base = variable != nullptr && *variable != '\0' ? variable : "/tmp";
    std::string pattern = (std::filesystem::path(base) / "lotusreach-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("temporary folder " + base +
                                 " (TMPDIR): cannot make the settings store there: " + std::strerror(errno));
    }
    folder = pattern;
    path = (std::filesystem::path(folder) / "settings.json").string();
    if (folder.size() < sizeof removedFolder) {
        folder.copy(removedFolder, folder.size());
        removedFolder[folder.size()] = '\0';
        folderOwner = ::getpid();
        for (const int signal : kFatalSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
                struct sigaction handler {};
                handler.sa_handler = OnFatalSignal;
                sigemptyset(&handler.sa_mask);
                ::sigaction(signal, &handler, nullptr);
            }
        }
    }
}

TemporaryStore::~TemporaryStore()
{
    for (const int signal : kFatalSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == OnFatalSignal) {
            ::signal(signal, SIG_DFL);
        }
    }
    folderOwner = 0;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void TemporaryStore::OnFatalSignal(int signal)
{
    if (folderOwner == ::getpid()) {
        RemoveFolderFromHandler();
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

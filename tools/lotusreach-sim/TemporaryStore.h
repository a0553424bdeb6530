#pragma once

#include <string>

// A fresh settings store file in a temporary folder of its own (under TMPDIR, else /tmp),
// removed with the object, and also when the process is ended by a signal that would otherwise
// end it without unwinding (Ctrl-C, SIGTERM, SIGHUP, and SIGPIPE when a reader such as `head`
// goes away). A signal the process was started ignoring stays ignored.
class TemporaryStore {
public:
    // Makes the folder; throws std::runtime_error naming the temporary folder and the reason
    // when it cannot (TMPDIR missing, not a folder, not writable).
    TemporaryStore();
    ~TemporaryStore();
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;

    // The store file (not yet created).
    const std::string& Path() const { return path; }

private:
    // Removes the folder from a signal handler (only what a store leaves in it, with calls
    // that are safe there), then ends the process by the signal as it would have ended.
    static void OnFatalSignal(int signal);

    std::string folder;
    std::string path;
};

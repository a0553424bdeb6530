#pragma once

#include <string>

// A fresh settings store file in a temporary folder of its own (under TMPDIR, else /tmp),
// removed with the object.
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
    std::string folder;
    std::string path;
};

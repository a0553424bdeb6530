#pragma once

#include <string>

// A fresh settings store file in a temporary folder of its own, removed with the object.
class TemporaryStore {
public:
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

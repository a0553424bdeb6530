#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigFileUnpack.h"

// What makes a configuration package one the game may store and run on: it is no larger than a
// package of the game can be, it has the MD5 its MD5 text names when that text is an MD5, its
// header reads, every entry record decompresses, and it holds an entry for every file the game
// reads. The updater checks every package with it before it stores or loads one, and
// `lotusreach-data verify` checks with it too, so the two refuse the same packages. A check
// uses no shared state (each entry is decompressed into a stream of its own), so it may run on
// a worker thread, and it can be asked to stop between and inside entries.
class ConfigPackageCheck {
public:
    // Asked now and then while a check runs; true ends the check early.
    using StopRequested = std::function<bool()>;

    // The largest package taken: room for one entry at the 64 MiB entry limit stored without
    // any gain from compression, and for the rest of the game's files beside it.
    static constexpr std::int64_t kMaxPackageBytes = 96LL * 1024 * 1024;
    // What a check asked to stop reports.
    static constexpr std::string_view kStopped = "the check was stopped";

    // Why `unpack` is not a package the game may run on; absent when it is one. When
    // `md5Text` is an MD5 (IsMd5), the package must have it.
    static std::optional<std::string> Check(const ConfigFileUnpack& unpack, std::string_view md5Text,
                                            const StopRequested& stopRequested = {});
    // Reads the header of `package` and checks it as Check does: the reader when the package is
    // whole, otherwise absent with the reason in `problem`.
    static std::optional<ConfigFileUnpack> Open(std::vector<std::uint8_t> package, std::string_view md5Text,
                                                std::string& problem,
                                                const StopRequested& stopRequested = {});
    // Whether `text` is an MD5 as text: 32 hexadecimal digits, nothing else.
    static bool IsMd5(std::string_view text);
    // The MD5 of `bytes` as 32 lowercase hexadecimal digits.
    static std::string Md5Hex(std::span<const std::uint8_t> bytes);

private:
    // The first file the game reads that `unpack` has no entry for, as a problem.
    static std::optional<std::string> MissingFiles(const ConfigFileUnpack& unpack);
    // The first entry record that does not decompress, as a problem.
    static std::optional<std::string> DamagedEntry(const ConfigFileUnpack& unpack,
                                                   const StopRequested& stopRequested);
};

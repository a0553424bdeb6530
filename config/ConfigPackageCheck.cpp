/*
 * Judges a package in steps and returns the first problem as text, or nothing when the package
 * passes. Check goes from cheap to costly: total size, names the game needs, MD5, and last the
 * decompression of each record. Open puts the building of the reader in front of that, so a
 * damaged header is reported in the same way as a failed check. A stop request is looked at only
 * in the decompression step, through the decoder's progress reports.
 */
#include "config/ConfigPackageCheck.h"

#include <openssl/evp.h>

#include <cctype>
#include <memory>
#include <stdexcept>

#include "config/ConfigFileUnpack.h"
#include "config/ConfigsLoader.h"
#include "core/MemoryStream.h"

namespace {

// Thrown from the decoder's progress report when a stop is asked for; not a std::exception,
// so nothing on the way takes it for a damaged entry.
struct StopSignal {};

// Compares without regard to case, because Md5Hex writes lowercase while IsMd5 also accepts
// uppercase: "3F" equals "3f". The casts are needed because std::tolower is undefined for negative
// char values.
bool SameDigits(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> ConfigPackageCheck::Check(const ConfigFileUnpack& unpack, std::string_view md5Text,
                                                     const StopRequested& stopRequested)
{
    const auto size = static_cast<std::int64_t>(unpack.BinData().size());
    if (size > kMaxPackageBytes) {
        return "package of " + std::to_string(size) + " bytes is larger than the " +
               std::to_string(kMaxPackageBytes) + " a package may have";
    }
    // The cheap checks first: a body that is no package of this game is refused at once.
    if (std::optional<std::string> missing = MissingFiles(unpack)) {
        return missing;
    }
    // A text that is not an MD5 names no digest to compare with, so this step is skipped and the
    // other checks decide alone.
    if (IsMd5(md5Text)) {
        const std::string actual = Md5Hex(unpack.BinData());
        if (!SameDigits(actual, md5Text)) {
            return "package MD5 " + actual + " differs from the " + std::string(md5Text) + " it is named by";
        }
    }
    return DamagedEntry(unpack, stopRequested);
}

// The bytes are moved into the reader, so the caller no longer has them even when the package is
// refused. `problem` is written only on refusal and otherwise keeps its old value.
std::optional<ConfigFileUnpack> ConfigPackageCheck::Open(std::vector<std::uint8_t> package,
                                                         std::string_view md5Text, std::string& problem,
                                                         const StopRequested& stopRequested)
{
    std::optional<ConfigFileUnpack> unpack;
    try {
        unpack.emplace(std::move(package));
    } catch (const std::runtime_error& error) {
        problem = error.what();
        return std::nullopt;
    }
    if (std::optional<std::string> found = Check(*unpack, md5Text, stopRequested)) {
        problem = std::move(*found);
        return std::nullopt;
    }
    return unpack;
}

bool ConfigPackageCheck::IsMd5(std::string_view text)
{
    return text.size() == 32 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

std::string ConfigPackageCheck::Md5Hex(std::span<const std::uint8_t> bytes)
{
    // The unique_ptr frees the context on each way out, including the throw below.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &size) != 1) {
        throw std::runtime_error("MD5 is not available");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Each byte gives two digits, high half first: 0x3F becomes "3f", and the 16 bytes of an MD5
    // become 32 digits.
    for (unsigned int i = 0; i < size; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0x0F];
    }
    return hex;
}

// Gathers all absent names into one message, separated by commas, instead of ending at the first.
// Only the presence of a name is tested here; the content is left to DamagedEntry.
std::optional<std::string> ConfigPackageCheck::MissingFiles(const ConfigFileUnpack& unpack)
{
    std::string missing;
    for (const std::string& name : ConfigsLoader::ExpectedFiles()) {
        if (unpack.FilesData().count(name) == 0) {
            missing += (missing.empty() ? "" : ", ") + name;
        }
    }
    if (missing.empty()) {
        return std::nullopt;
    }
    return "no entry for a file the game reads: " + missing;
}

std::optional<std::string> ConfigPackageCheck::DamagedEntry(const ConfigFileUnpack& unpack,
                                                            const StopRequested& stopRequested)
{
    // The callback returns nothing, so throwing is its way to break off an entry halfway.
    // `stopRequested` is tested before the call because calling an empty std::function throws. The
    // captured reference stays valid, as the callback is used only within this function.
    const LZMAHelper::ProgressChanged progress = [&stopRequested](std::int64_t, std::int64_t) {
        if (stopRequested && stopRequested()) {
            throw StopSignal{};
        }
    };
    // One stream for every entry: it keeps the storage of the largest one only.
    kiln::CoreModule::MemoryStream output;
    try {
        // Goes over the records and not the name map, so a record hidden by a later one of the
        // same name is checked too.
        for (const ConfigFileUnpack::EntryRecord& record : unpack.Records()) {
            // Both resets are needed: the length drops the previous entry's bytes, and the
            // position makes the next entry start at the front of the stream.
            output.SetLength(0);
            output.SetPosition(0);
            unpack.DecompressRecord(record, output, progress);
        }
    } catch (const StopSignal&) {
        // A stopped check comes back as a problem, so a caller that only asks whether there is one
        // does not take the package as passed.
        return std::string(kStopped);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return std::nullopt;
}

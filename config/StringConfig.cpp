/*
 * Turns key:value lines into a text map and two constant-group maps, then answers lookups,
 * formatted texts and random draws from them. Loading runs from LoadFromResources through
 * LoadFromFile to SetValue, which offers each entry to the group rule before storing it as an
 * ordinary text. The maps are static and unlocked, so loads and lookups belong on one thread. Both
 * random methods share one generator, so the number and order of draws decide what later calls
 * return.
 */
#include "config/StringConfig.h"

#include "core/CodingHelper.h"

#include <charconv>

#include "engine/services/Platform.h"
#include "engine/services/Random.h"
#include "engine/services/Resources.h"

StringConfig::TextMap StringConfig::mStrDic;
std::unordered_map<int32_t, std::vector<std::string>> StringConfig::mConsGroupValuesDic;
std::unordered_map<int32_t, std::string> StringConfig::mConstantName;

const StringConfig::TextMap& StringConfig::strDic = StringConfig::mStrDic;
const std::unordered_map<int32_t, std::vector<std::string>>& StringConfig::consGroupValuesDic =
    StringConfig::mConsGroupValuesDic;
const std::unordered_map<int32_t, std::string>& StringConfig::constantName = StringConfig::mConstantName;

namespace {

constexpr std::string_view kConstantPrefix = "VAL_";

// The whole of `text` as a decimal 32-bit integer (an optional "-" and digits), or absent.
std::optional<int32_t> ParseInt(std::string_view text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign and reports overflow, and the test of stop
    // refuses trailing text: "12" gives 12, while "+5", "5x" and "3000000000" are absent.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// The parts of `key` between its "_" separators, empty parts included; at most `limit`.
std::vector<std::string_view> SplitKey(std::string_view key, size_t limit)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Text after the last allowed part is dropped, not joined to it: with a limit of 3,
    // "VAL_7_0_x" gives "VAL", "7" and "0".
    while (parts.size() < limit) {
        const size_t stop = key.find('_', start);
        parts.push_back(
            key.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start));
        if (stop == std::string_view::npos) {
            break;
        }
        start = stop + 1;
    }
    return parts;
}

// "[" + the texts joined by "," + "]", each text taken from an item by `text`.
template <typename Items, typename Text>
std::string JoinList(const Items& items, Text text)
{
    std::string joined = "[";
    bool first = true;
    for (const auto& item : items) {
        joined.append(first ? "" : ",").append(text(item));
        first = false;
    }
    return joined + "]";
}

// The generator of the random constants, made with the program rather than at first use, so
// that the living generators a replay reseeds are the same whatever was drawn before.
engine::Random generator{std::string("constants")};

}  // namespace

void StringConfig::LoadFromResources()
{
    const char* path = engine::Platform::Current() == engine::RuntimePlatform::IPhonePlayer
                           ? "configs/textConfig-ios"
                           : "configs/textConfig";
    if (std::optional<std::string> text =
            kiln::CoreModule::CodingHelper::DecodeUTF8(engine::Resources::LoadText(path))) {
        LoadFromFile(text);
    }
}

void StringConfig::LoadFromFile(const std::optional<std::string>& content)
{
    if (!content) {
        return;
    }
    // A blank line has no colon, so the colon test skips it too. A leading byte-order mark
    // belongs to no key.
    const std::string_view text = *content;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (start < text.size()) {
        size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            stop = text.size();
        }
        const std::string_view line = text.substr(start, stop - start);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            SetValue(std::string(line.substr(0, colon)), std::string(line.substr(colon + 1)));
        }
        // CR LF is one line end.
        start = stop + ((stop + 1 < text.size() && text[stop] == '\r' && text[stop + 1] == '\n') ? 2 : 1);
    }
}

void StringConfig::Clear()
{
    mStrDic.clear();
    mConsGroupValuesDic.clear();
    mConstantName.clear();
}

std::optional<std::string> StringConfig::GetValue(std::string_view key)
{
    const std::string* value = Lookup(key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::string StringConfig::GetValue(std::string_view type, int32_t id)
{
    // The key is built in one reused buffer: a lookup that finds its text allocates once.
    static std::string sbCache;
    // The longest value, "-2147483648", has 11 characters, so to_chars always fits and its error
    // code needs no test.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    const std::string_view number(digits, static_cast<size_t>(end - digits));
    // For type "Item" and id 7 this looks up "Item_7"; the fallback "Item->7" is a new string, so
    // the buffer never leaves the method.
    sbCache.assign(type).append("_").append(number);
    if (const std::string* value = Lookup(sbCache)) {
        return *value;
    }
    return std::string(type).append("->").append(number);
}

std::string StringConfig::GetFormatValue(std::string_view key, const std::vector<std::string>& args)
{
    const std::string* format = Lookup(key);
    return format ? kiln::CoreModule::CompositeFormat::FormatTexts(*format, args) : std::string(key);
}

std::string StringConfig::GetFormatValueById(std::string_view type, int32_t id,
                                             const std::vector<std::string>& args)
{
    // A missing text does not skip the formatting here: the "type->id" fallback itself goes
    // through the formatter, unlike GetFormatValue, which returns a missing key untouched.
    return kiln::CoreModule::CompositeFormat::FormatTexts(GetValue(type, id), args);
}

std::string StringConfig::RandomConstantValue(int32_t constantId)
{
    const auto found = mConsGroupValuesDic.find(constantId);
    // A group can exist without values, because TryAddConsGroupValue creates it even when it drops
    // the value; drawing from it would index an empty vector.
    if (found == mConsGroupValuesDic.end() || found->second.empty()) {
        return std::string();
    }
    const std::vector<std::string>& values = found->second;
    return values[static_cast<size_t>(Generator().Next(static_cast<int>(values.size())))];
}

std::string StringConfig::RandomConstantValueList(int32_t constantId, int32_t randomNum)
{
    if (randomNum == 0) {
        return "[]";
    }
    const auto found = mConsGroupValuesDic.find(constantId);
    if (found == mConsGroupValuesDic.end()) {
        return "[]";
    }
    const std::vector<std::string>& values = found->second;
    // An empty group also ends here, since a positive count is at least its size of 0, and gives
    // "[]". Returning the whole group uses no draw.
    if (randomNum < 0 || static_cast<size_t>(randomNum) >= values.size()) {
        return ListToStr(values);
    }
    // Drop uniformly chosen positions until randomNum remain; the rest keep group order.
    std::vector<const std::string*> kept;
    kept.reserve(values.size());
    for (const std::string& value : values) {
        kept.push_back(&value);
    }
    // With 5 values and randomNum 2 this draws from 5, 4 and then 3 positions, so the generator is
    // called three times. Only pointers are erased; the group itself stays intact.
    while (kept.size() > static_cast<size_t>(randomNum)) {
        kept.erase(kept.begin() + Generator().Next(static_cast<int>(kept.size())));
    }
    return JoinList(kept, [](const std::string* value) -> const std::string& { return *value; });
}

std::string StringConfig::GetConstantName(int32_t constantId)
{
    const auto found = mConstantName.find(constantId);
    return found == mConstantName.end() ? std::string() : found->second;
}

std::string StringConfig::ListToStr(const std::vector<std::string>& lst)
{
    return JoinList(lst, [](const std::string& value) -> const std::string& { return value; });
}

std::string StringConfig::ListToStr(const std::optional<std::vector<std::string>>& lst)
{
    return lst ? ListToStr(*lst) : std::string();
}

const std::string* StringConfig::Lookup(std::string_view key)
{
    const auto found = mStrDic.find(key);
    // The pointer stays good while other keys are added, since unordered_map keeps its elements in
    // place on a rehash, but Clear ends it and storing the same key again changes the text it
    // points to.
    return found == mStrDic.end() ? nullptr : &found->second;
}

void StringConfig::SetValue(std::string key, std::string val)
{
    // The group rule must run first, because the next line moves both strings away.
    TryAddConsGroupValue(key, val);
    mStrDic.insert_or_assign(std::move(key), std::move(val));
}

void StringConfig::TryAddConsGroupValue(std::string_view key, const std::string& val)
{
    if (!key.starts_with(kConstantPrefix)) {
        return;
    }
    const std::vector<std::string_view> parts = SplitKey(key, 3);
    if (parts.size() == 3) {
        const std::optional<int32_t> group = ParseInt(parts[1]);
        const std::optional<int32_t> index = ParseInt(parts[2]);
        // A negative index would turn into a huge position in the cast below; a negative group id
        // is accepted as an ordinary map key.
        if (!group || !index || *index < 0) {
            return;
        }
        std::vector<std::string>& values = mConsGroupValuesDic[*group];
        const size_t position = static_cast<size_t>(*index);
        // Values must arrive in index order to be kept: for a new group 7, "VAL_7_0" and "VAL_7_1"
        // append, a second "VAL_7_0" replaces the first value, and "VAL_7_5" stays out of the
        // group, though SetValue still stores it as a text.
        if (position == values.size()) {
            values.push_back(val);
        } else if (position < values.size()) {
            values[position] = val;
        }
    } else if (parts.size() == 2) {
        if (const std::optional<int32_t> group = ParseInt(parts[1])) {
            mConstantName.insert_or_assign(*group, val);
        }
    }
}

engine::Random& StringConfig::Generator()
{
    return generator;
}

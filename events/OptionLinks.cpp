/*
 * Finds the option numbers in event texts and link ids, and redraws a text once a choice is made.
 * InText and OfLinkId both run Matches with a pattern that is compiled on first use;
 * WithChoiceMarked walks the links itself and asks InText for the number of each opening tag. A
 * number that cannot be read is passed over and not reported as an error.
 */
#include "events/OptionLinks.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "script/IntegerText.h"

namespace {

// The text every option link starts with; a text without it has no options.
constexpr std::string_view kLinkStart = "<link=evt:";

}  // namespace

const icu::RegexPattern& OptionLinks::LinkInText()
{
    static const std::unique_ptr<icu::RegexPattern> pattern = Compile("<link=evt:(?<evtId>(\\d+))>");
    return *pattern;
}

const icu::RegexPattern& OptionLinks::LinkId()
{
    static const std::unique_ptr<icu::RegexPattern> pattern = Compile("evt:(?<evtId>(\\d+))");
    return *pattern;
}

std::vector<int32_t> OptionLinks::InText(std::string_view text)
{
    // A plain search spares texts without options the conversion to UTF-16 and the pattern run.
    if (text.find(kLinkStart) == std::string_view::npos) {
        return {};
    }
    return Matches(LinkInText(), text, SIZE_MAX);
}

std::string OptionLinks::WithChoiceMarked(std::string_view text, int32_t chosen)
{
    static constexpr std::string_view kLinkEnd = "</link>";
    std::string marked;
    marked.reserve(text.size() + 64);
    // The first byte of the text that has not been copied yet.
    size_t at = 0;
    for (size_t start = text.find(kLinkStart); start != std::string_view::npos;
         start = text.find(kLinkStart, at)) {
        const size_t open = text.find('>', start);
        // A missing end of the opening tag is handed on as npos, so the one test below covers both
        // an unclosed tag and a missing end link; the rest is then copied as it is.
        const size_t close = open == std::string_view::npos ? open : text.find(kLinkEnd, open);
        if (close == std::string_view::npos) {
            break;
        }
        const std::string_view tag = text.substr(start, open + 1 - start);
        const std::vector<int32_t> group = InText(tag);
        marked.append(text.substr(at, open + 1 - at));
        const std::string_view inner = text.substr(open + 1, close - open - 1);
        // An empty group means the number did not parse; such a link is dimmed like one that was
        // not chosen.
        if (!group.empty() && group.front() == chosen) {
            marked.append("<b><color=#B0432F>").append(inner).append("</color></b>");
        } else {
            marked.append("<color=#A89A8A>").append(inner).append("</color>");
        }
        // The end link itself is not copied here but goes out with the next piece or with the
        // rest. For a link to 7 at the start of the text around one letter, open is 11 and close
        // is 13, so inner is that letter and copying resumes at 13.
        at = close;
    }
    marked.append(text.substr(at));
    return marked;
}

std::optional<int32_t> OptionLinks::OfLinkId(std::string_view linkId)
{
    const std::vector<int32_t> found = Matches(LinkId(), linkId, 1);
    if (found.empty()) {
        return std::nullopt;
    }
    return found.front();
}

std::vector<int32_t> OptionLinks::Matches(const icu::RegexPattern& pattern, std::string_view text,
                                          size_t limit)
{
    std::vector<int32_t> found;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t group = pattern.groupNumberFromName("evtId", -1, status);
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The matcher refers to the string and does not copy it, so unicode has to outlive it. ICU
    // calls do nothing once status holds a failure, so one check covers the group lookup and the
    // matcher before it is used.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(unicode, status));
    if (U_FAILURE(status)) {
        return found;
    }
    for (size_t matches = 0; matches < limit && matcher->find(status) && U_SUCCESS(status); ++matches) {
        std::string digits;
        matcher->group(group, status).toUTF8String(digits);
        if (U_FAILURE(status)) {
            break;
        }
        if (const std::optional<int32_t> value = IntegerText::Parse(digits)) {
            found.push_back(*value);
        }
    }
    return found;
}

std::unique_ptr<icu::RegexPattern> OptionLinks::Compile(const char* expression)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(expression), 0, status));
    // The expressions are constants of this class, so a failure is a programming error and not bad
    // data.
    if (U_FAILURE(status)) {
        throw std::logic_error(std::string("option link pattern does not compile: ") + expression);
    }
    return compiled;
}

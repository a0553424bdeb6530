/*
 * Turns each message into output the moment it arrives. AddMessage builds the record in one reused
 * buffer and hands it to WriteLine, which also takes the summary lines, so both appear in call
 * order. In text form the content may first get option numbers and then loses its markup or has it
 * turned into terminal escapes; jsonl keeps the markup as it is and ignores both switches.
 */
#include "tools/lotusreach-sim/MessageWriter.h"

#include <algorithm>
#include <optional>

#include "core/CompositeFormat.h"
#include "engine/text/RichTextMarkup.h"
#include "engine/text/Utf8.h"
#include "script/IntegerText.h"
#include "tools/lotusreach-sim/JsonString.h"

using kiln::CoreModule::CompositeFormat;

// The stream is neither opened nor closed here; it has to stay open while lines are written.
MessageWriter::MessageWriter(std::FILE* out, SimOptions::OutputFormat format) : out(out), format(format) {}

void MessageWriter::WriteLine(const std::string& text)
{
    if (format == SimOptions::OutputFormat::none) {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

void MessageWriter::AddMessage(std::shared_ptr<const ChatMsg> msg)
{
    if (format == SimOptions::OutputFormat::none) {
        return;
    }
    line.clear();
    if (format == SimOptions::OutputFormat::jsonl) {
        // {"life":L,"event":E,"header":H,"content":C}; "event" only for a message that shows an
        // event.
        line.append("{\"life\":");
        IntegerText::AppendDecimal(line, life);
        if (msg->eventId) {
            line.append(",\"event\":");
            IntegerText::AppendDecimal(line, *msg->eventId);
        }
        line.append(",\"header\":");
        JsonString::Append(line, msg->header);
        line.append(",\"content\":");
        JsonString::Append(line, msg->content);
        line.push_back('}');
        WriteLine(line);
        return;
    }
    if (!msg->header.empty()) {
        AppendReaderText(msg->header, line);
        line.push_back('\n');
    }
    if (numberedOptions) {
        // Numbering has to come first, because the link tags it looks for are gone once the text
        // is rendered.
        AppendReaderText(NumberOptionLinks(msg->content), line);
    } else {
        AppendReaderText(msg->content, line);
    }
    WriteLine(line);
}

// "<link=evt:12>Go" becomes "<link=evt:12>【1】Go". Text is copied in pieces, with `copied` marking
// the end of what has been taken over.
std::string MessageWriter::NumberOptionLinks(std::string_view markup)
{
    constexpr std::string_view kOptionLink = "<link=evt:";
    std::string numbered;
    int count = 0;
    size_t copied = 0;
    for (size_t at = markup.find(kOptionLink); at != std::string_view::npos;
         at = markup.find(kOptionLink, at + 1)) {
        const size_t digits = at + kOptionLink.size();
        const size_t close = markup.find_first_not_of("0123456789", digits);
        if (close == digits || close == std::string_view::npos || markup[close] != '>' ||
            !IntegerText::Parse(markup.substr(digits, close - digits))) {
            // A link with no digits, no closing bracket right after them, or a number that does
            // not parse gets no number. `copied` stays put, so its text is still carried over
            // unchanged.
            continue;
        }
        numbered.append(markup.substr(copied, close + 1 - copied));
        numbered.append("【").append(std::to_string(++count)).append("】");
        copied = close + 1;
    }
    numbered.append(markup.substr(copied));
    return numbered;
}

std::string MessageWriter::ReaderText(std::string_view markup) const
{
    std::string text;
    AppendReaderText(markup, text);
    return text;
}

void MessageWriter::AppendReaderText(std::string_view markup, std::string& out) const
{
    if (ansiColours) {
        out.append(AnsiText(markup));
    } else {
        engine::RichTextMarkup::AppendStripped(markup, out);
    }
}

std::string MessageWriter::AnsiText(std::string_view markup)
{
    const engine::RichTextDocument document = engine::RichTextMarkup::Parse(markup, 1.0f);
    std::string text;
    std::optional<engine::Color> colour;
    bool inLink = false;
    bool styled = false;
    for (const engine::RichTextChar& unit : document.chars) {
        if (unit.IsSprite()) {
            continue;
        }
        const bool link = unit.link >= 0;
        // Escapes are written only where the colour or link state changes. The reset clears both
        // at once, so whichever still applies is written again after it.
        if (unit.color != colour || link != inLink) {
            if (styled) {
                text.append("\x1b[0m");
                styled = false;
            }
            if (unit.color) {
                const auto channel = [](float v) {
                    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
                    // Clamping keeps the result within 0 to 255.
                    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
                };
                text.append(CompositeFormat::Format("\x1b[38;2;{0};{1};{2}m", channel(unit.color->r),
                                                    channel(unit.color->g), channel(unit.color->b)));
                styled = true;
            }
            if (link) {
                text.append("\x1b[4m");
                styled = true;
            }
            colour = unit.color;
            inLink = link;
        }
        text.append(engine::Utf8::Encode(unit.codePoint));
    }
    // Closes a style still open at the end, so it does not run on into what the terminal shows
    // next.
    if (styled) {
        text.append("\x1b[0m");
    }
    return text;
}

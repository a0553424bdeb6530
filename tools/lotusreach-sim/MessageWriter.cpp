#include "tools/lotusreach-sim/MessageWriter.h"

#include <algorithm>
#include <optional>

#include "core/CompositeFormat.h"
#include "engine/text/RichTextMarkup.h"
#include "engine/text/Utf8.h"
#include "tools/lotusreach-sim/JsonString.h"

using kiln::CoreModule::CompositeFormat;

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
        line.append("{\"life\":").append(std::to_string(life));
        if (msg->eventId) {
            line.append(",\"event\":").append(std::to_string(*msg->eventId));
        }
        line.append(",\"header\":");
        JsonString::Append(line, msg->header);
        line.append(",\"content\":");
        JsonString::Append(line, msg->content);
        line.push_back('}');
        WriteLine(line);
        return;
    }
    if (keepLinkTexts) {
        KeepLinkTexts(msg->content);
    }
    if (!msg->header.empty()) {
        AppendReaderText(msg->header, line);
        line.push_back('\n');
    }
    AppendReaderText(msg->content, line);
    WriteLine(line);
}

std::optional<std::string> MessageWriter::LinkText(const std::string& linkId) const
{
    const auto it = linkTexts.find(linkId);
    if (it == linkTexts.end()) {
        return std::nullopt;
    }
    return it->second;
}

void MessageWriter::KeepLinkTexts(std::string_view markup)
{
    const engine::RichTextDocument document = engine::RichTextMarkup::Parse(markup, 1.0f);
    for (const std::string& id : document.links) {
        linkTexts[id].clear();
    }
    for (const engine::RichTextChar& unit : document.chars) {
        if (unit.link >= 0 && !unit.IsSprite()) {
            linkTexts[document.links[static_cast<size_t>(unit.link)]].append(engine::Utf8::Encode(unit.codePoint));
        }
    }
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
        if (unit.color != colour || link != inLink) {
            if (styled) {
                text.append("\x1b[0m");
                styled = false;
            }
            if (unit.color) {
                const auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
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
    if (styled) {
        text.append("\x1b[0m");
    }
    return text;
}

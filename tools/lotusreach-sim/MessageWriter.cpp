#include "tools/lotusreach-sim/MessageWriter.h"

#include <nlohmann/json.hpp>

#include "engine/RichTextMarkup.h"

MessageWriter::MessageWriter(std::FILE* out, SimOptions::OutputFormat format) : out(out), format(format) {}

void MessageWriter::WriteLine(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

void MessageWriter::AddMessage(std::shared_ptr<const ChatMsg> msg)
{
    line.clear();
    if (format == SimOptions::OutputFormat::jsonl) {
        // {"life":L,"header":H,"content":C}, the two texts escaped by the JSON library.
        line.append("{\"life\":").append(std::to_string(life)).append(",\"header\":");
        line.append(nlohmann::json(msg->header).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        line.append(",\"content\":");
        line.append(nlohmann::json(msg->content).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        line.push_back('}');
        WriteLine(line);
        return;
    }
    if (!msg->header.empty()) {
        line.append(engine::RichTextMarkup::StripMarkup(msg->header));
        line.push_back('\n');
    }
    line.append(engine::RichTextMarkup::StripMarkup(msg->content));
    WriteLine(line);
}

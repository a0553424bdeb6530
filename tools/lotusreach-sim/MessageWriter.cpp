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
    if (format == SimOptions::OutputFormat::jsonl) {
        const nlohmann::ordered_json row = {{"life", life}, {"header", msg->header}, {"content", msg->content}};
        WriteLine(row.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return;
    }
    line.clear();
    if (!msg->header.empty()) {
        line.append(engine::RichTextMarkup::StripMarkup(msg->header));
        line.push_back('\n');
    }
    line.append(engine::RichTextMarkup::StripMarkup(msg->content));
    WriteLine(line);
}

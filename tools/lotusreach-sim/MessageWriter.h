#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "role/ChatMsgSink.h"
#include "tools/lotusreach-sim/SimOptions.h"

// The simulator's message log: writes every message to standard output as it is pushed, either
// as a player would read it (markup removed, the header on its own line) or as one JSON object
// per line, or (format none) not at all. Keeps no message, so a life costs no memory beyond the message being
// written. For a terminal the text form may keep the markup's colours as ANSI escapes (links underlined).
class MessageWriter : public ChatMsgSink {
public:
    MessageWriter(std::FILE* out, SimOptions::OutputFormat format);

    // The life the next messages belong to (counted from 1).
    void SetLife(int life) { this->life = life; }
    // Writes one summary line of a JSON text (jsonl) or a plain text (text).
    void WriteLine(const std::string& line);
    // Renders the markup's colours and links with ANSI escapes in the text form from now on.
    void SetAnsiColours(bool on) { ansiColours = on; }
    // Numbers the option links of the messages written from now on in the text form, "【1】"
    // before the first option's text, in text order: the numbers a player types to choose.
    void SetNumberedOptions(bool on) { numberedOptions = on; }
    // `markup` with "【n】" at the start of the text of its n-th option link (a link
    // "<link=evt:N>" whose N is a 32-bit integer, as the event executor opens them).
    static std::string NumberOptionLinks(std::string_view markup);
    // The text a reader sees of `markup`: its tags removed, or with ANSI colours when asked.
    std::string ReaderText(std::string_view markup) const;
    // Appends the text a reader sees of `markup` to `out`.
    void AppendReaderText(std::string_view markup, std::string& out) const;
    // `markup` with its colours as 24-bit ANSI escapes and its links underlined, the other tags
    // removed.
    static std::string AnsiText(std::string_view markup);

    void ClearMessages() override {}
    void AddMessage(std::shared_ptr<const ChatMsg> msg) override;

private:
    std::FILE* out;
    SimOptions::OutputFormat format;
    int life = 0;
    bool ansiColours = false;
    bool numberedOptions = false;
    // Reused for every line.
    std::string line;
};

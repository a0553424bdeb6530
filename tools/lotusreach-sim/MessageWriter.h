#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "screens/ChatMsgSink.h"
#include "tools/lotusreach-sim/SimOptions.h"

// The simulator's message log: writes every message to standard output as it is pushed, either
// as a player would read it (markup removed, the header on its own line) or as one JSON object
// per line, or (format none) not at all. Keeps no message, so a life costs no memory beyond the message being written. For a
// terminal the text form may keep the markup's colours as ANSI escapes (links underlined).
class MessageWriter : public ChatMsgSink {
public:
    MessageWriter(std::FILE* out, SimOptions::OutputFormat format);

    // The life the next messages belong to (counted from 1).
    void SetLife(int life) { this->life = life; }
    // Writes one summary line of a JSON text (jsonl) or a plain text (text).
    void WriteLine(const std::string& line);
    // Renders the markup's colours and links with ANSI escapes in the text form from now on.
    void SetAnsiColours(bool on) { ansiColours = on; }
    // Remembers the text of every link of the messages written from now on.
    void SetKeepLinkTexts(bool on) { keepLinkTexts = on; }
    // The text a reader saw of the link `linkId` in the last message that held it; absent when
    // none did (or links are not kept).
    std::optional<std::string> LinkText(const std::string& linkId) const;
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
    // Records the texts of the links of `markup`.
    void KeepLinkTexts(std::string_view markup);

    std::FILE* out;
    SimOptions::OutputFormat format;
    int life = 0;
    bool ansiColours = false;
    bool keepLinkTexts = false;
    // Link id to its text as last written.
    std::map<std::string, std::string, std::less<>> linkTexts;
    // Reused for every line.
    std::string line;
};

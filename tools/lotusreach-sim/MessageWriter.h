#pragma once

#include <cstdio>
#include <string>

#include "screens/ChatMsgSink.h"
#include "tools/lotusreach-sim/SimOptions.h"

// The simulator's message log: writes every message to standard output as it is pushed, either
// as a player would read it (markup removed, the header on its own line) or as one JSON object
// per line. Keeps no message, so a life costs no memory beyond the message being written.
class MessageWriter : public ChatMsgSink {
public:
    MessageWriter(std::FILE* out, SimOptions::OutputFormat format);

    // The life the next messages belong to (counted from 1).
    void SetLife(int life) { this->life = life; }
    // Writes one summary line of a JSON text (jsonl) or a plain text (text).
    void WriteLine(const std::string& line);

    void ClearMessages() override {}
    void AddMessage(std::shared_ptr<const ChatMsg> msg) override;

private:
    std::FILE* out;
    SimOptions::OutputFormat format;
    int life = 0;
    // Reused for every line.
    std::string line;
};

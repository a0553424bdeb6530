#pragma once

#include <string>

// One message of the main screen's log: a header shown above the body (often empty) and the
// body itself, whose rich-text markup (colour, sprites, option links) passes through to the log
// label. Fixed once made; the log keeps messages by identity.
class ChatMsg {
public:
    ChatMsg(std::string header, std::string content);

    // The text shown above the body; may be empty.
    const std::string header;
    // The message body.
    const std::string content;
};

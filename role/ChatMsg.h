#pragma once

#include <optional>
#include <string>

// One message of a life's log: a header shown above the body (often empty) and the
// body itself, whose rich-text markup (colour, sprites, option links) passes through to the log
// label. Fixed once made; the log keeps messages by identity. A message that shows an event
// remembers the event's id, so that tools can tell which event a line of the log came from.
class ChatMsg {
public:
    ChatMsg(std::string header, std::string content, std::optional<int> eventId = std::nullopt);

    // The text shown above the body; may be empty.
    const std::string header;
    // The message body.
    const std::string content;
    // The id of the event whose text this is; absent for notices (quiet years, breakthroughs,
    // the game-over line).
    const std::optional<int> eventId;
};

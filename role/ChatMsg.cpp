/*
 * Builds a log message, moving both texts into its constant members.
 */
#include "role/ChatMsg.h"

#include <utility>

ChatMsg::ChatMsg(std::string header, std::string content, std::optional<int> eventId)
    : header(std::move(header)), content(std::move(content)), eventId(eventId)
{
}

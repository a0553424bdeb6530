/*
 * Moves both strings into the message's const members, so a caller passing temporaries copies no
 * text.
 */
#include "screens/ChatMsg.h"

#include <utility>

ChatMsg::ChatMsg(std::string header, std::string content) : header(std::move(header)), content(std::move(content))
{
}

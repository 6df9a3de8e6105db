/*
 * Gives the default-constructed exception the fixed text that what() returns.
 */
#include "chat/application/chat_transport.h"

ChatTransportNotConnected::ChatTransportNotConnected()
    : std::runtime_error("LiveTransport.send: not connected")
{
}

// The tests of a reply, apart from the requests: they need no coroutines.
#include "data/source/remote_call.h"

namespace lumeno::remote {

const Json &replyObject(const ServerReply &reply)
{
    // The result refers into the reply, so it may be used only while the reply lives.
    const Json &body = reply.json();
    if (!body.is_object())
        throw ReplyFormatError("the server's reply is not a JSON object");
    return body;
}

Json takeReplyObject(ServerReply &&reply)
{
    // Called for its throw alone, and before the move: a list or a number must not leave here as
    // if it were an object.
    replyObject(reply);
    return std::move(std::get<Json>(reply.body));
}

bool isOk(const Json &reply)
{
    // A missing or non-text status counts as a refusal and does not throw; "ok" is a refusal too.
    const auto it = reply.find("status_message");
    return it != reply.end() && it->is_string() && it->get_ref<const std::string &>() == "Ok";
}

const Json &data(const Json &reply)
{
    // Only a missing key throws: {"data": null} passes, and the null reaches the caller's reader.
    const auto it = reply.find("data");
    if (it == reply.end())
        throw json::ParseError("data", "is missing");
    return *it;
}

}  // namespace lumeno::remote

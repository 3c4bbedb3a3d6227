#pragma once

#include "platform/net/HttpResult.h"

#include <QByteArray>

#include <optional>

// Judges the service host's transit replies.
class TransitReply
{
public:
    // The activation code of a "newissuerecordnormal" reply: the bytes of
    // its upper-case hexadecimal `actcode`; empty when the reply or the key
    // is missing; none when the text is not upper-case hexadecimal.
    static std::optional<QByteArray> actCode(const HttpResult &result);
};

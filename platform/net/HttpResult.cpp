/*
 * Builds a failure holding only its kind and cause; the status stays 0.
 */
#include "platform/net/HttpResult.h"

HttpResult HttpResult::failure(Error error, const QString &cause)
{
    HttpResult result;
    result.error = error;
    result.errorText = cause;
    return result;
}

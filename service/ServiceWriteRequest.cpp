/*
 * Wraps the service request builders so that each GET built here is the same request with
 * resendable cleared, and so goes out once.
 */
#include "service/ServiceWriteRequest.h"

#include "service/ServiceRequest.h"

namespace {

HttpRequest once(HttpRequest request)
{
    request.resendable = false;
    return request;
}

} // namespace

HttpRequest ServiceWriteRequest::get(const QString &path, const QString &method, const HttpQuery &params)
{
    return once(ServiceRequest::get(path, method, params));
}

HttpRequest ServiceWriteRequest::directGet(const QString &path, const QString &method, const HttpQuery &params)
{
    return once(ServiceRequest::directGet(path, method, params));
}

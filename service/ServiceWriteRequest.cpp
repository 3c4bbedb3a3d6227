#include "service/ServiceWriteRequest.h"

#include "service/ServiceRequest.h"

HttpRequest ServiceWriteRequest::get(const QString &path, const QString &method, const HttpQuery &params)
{
    HttpRequest request = ServiceRequest::get(path, method, params);
    request.resendable = false;
    return request;
}

// Judges arbitrary reply bytes as the service requests do (status, content
// type, JSON object) and reads every result-code key of what passes. A code
// that holds no integer must never read as the success code.
#include "FuzzRequire.h"
#include "platform/net/HttpClient.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"

#include <QJsonValue>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Whether a present value truly holds a zero: false, a number that
// truncates to 0, or a text whose leading integer is 0.
bool holdsZero(const QJsonValue &value)
{
    if (value.isBool())
        return !value.toBool();
    if (value.isDouble())
        return std::trunc(value.toDouble()) == 0;
    if (!value.isString())
        return false;
    const QString text = value.toString().trimmed();
    qsizetype at = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    bool digit = false;
    for (; at < text.size() && text.at(at).unicode() >= '0' && text.at(at).unicode() <= '9'; ++at) {
        if (text.at(at) != u'0')
            return false;
        digit = true;
    }
    return digit;
}

void checkCodes(const QJsonObject &reply)
{
    for (ServiceResultKey key : {ServiceResultKey::RetCode, ServiceResultKey::ErrCode, ServiceResultKey::retCode}) {
        const qint64 code = ServiceResult::read(reply, key);
        const auto found = ServiceResult::find(reply, key);
        require(found.has_value() == reply.contains(ServiceResult::keyName(key)));
        require(found ? *found == code : code == RetCodeOk);
        if (found && code == RetCodeOk)
            require(holdsZero(reply.value(ServiceResult::keyName(key))));
    }
    for (auto it = reply.begin(); it != reply.end(); ++it)
        require(ServiceResult::integerValue(it.value()) != ServiceResult::kUnreadable);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte picks the status, the content type and the request
    // kind (only "text/html", or any type); the rest is the body.
    if (size == 0)
        return 0;
    static const int statuses[] = {200, 204, 302, 404, 500};
    static const QByteArray types[] = {"text/html;charset=UTF-8", "application/json", "", "TEXT/HTML"};
    static const HttpRequest requests[] = {ServiceRequest::get(QStringLiteral("log.do"), QStringLiteral("login")),
                                           ServiceRequest::directGet(QStringLiteral("card.do"), QStringLiteral("open"))};
    const int status = statuses[data[0] % 5];
    const QByteArray &type = types[(data[0] / 5) % 4];
    const HttpRequest &request = requests[(data[0] / 20) % 2];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    const HttpResult result = HttpClient::evaluate(request, status, type, body);
    require(result.ok() == result.errorText.isEmpty());
    if (result.ok()) {
        require(status / 100 == 2);
        checkCodes(result.json);
    }
    return 0;
}

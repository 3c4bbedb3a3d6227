#include "sim/servicehost/SimTrafficEndpoints.h"

#include "sim/cardplatform/business/SimActivationCode.h"
#include "sim/servicehost/ServiceHostSim.h"

#include <QRegularExpression>

namespace {

SimReply newIssueRecord(const SimRequest &request)
{
    const QString seid = request.queryValue(QStringLiteral("seid"));
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
    if (!hex.match(seid).hasMatch())
        return SimReply::json({{QStringLiteral("RetCode"), 1}});
    const QByteArray bytes = QByteArray::fromHex(seid.toLatin1());
    const std::vector<uint8_t> code = simActivationCode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    const QByteArray codeBytes(reinterpret_cast<const char *>(code.data()), qsizetype(code.size()));
    return SimReply::json({{QStringLiteral("RetCode"), 0},
                           {QStringLiteral("actcode"), QString::fromLatin1(codeBytes.toHex().toUpper())}});
}

} // namespace

void SimTrafficEndpoints::install(ServiceHostSim &host)
{
    host.addHandler(QStringLiteral("traffic.do"), QStringLiteral("newissuerecordnormal"), &newIssueRecord);
    host.addHandler(QStringLiteral("traffic.do"), QStringLiteral("issuesucess"), [&host](const SimRequest &request) {
        host.state().openedCards.append(
            {request.queryValue(QStringLiteral("devicemac")), request.queryValue(QStringLiteral("seid"))});
        return SimReply::json({{QStringLiteral("RetCode"), 0}});
    });
}

/*
 * Registers three handlers under the host's "traffic.do" path. One derives an activation code from
 * a hexadecimal SEID. One appends a (band MAC, SEID) pair to the host state's openedCards, and one
 * reports whether such a pair is present. The last two share only that list, so "issuerecord"
 * answers issued 1 only after an "issuesucess" for the same band and card.
 */
#include "sim/servicehost/SimTrafficEndpoints.h"

#include "sim/cardplatform/business/SimActivationCode.h"
#include "sim/servicehost/ServiceHostSim.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

bool isHex(const QString &seid)
{
    // One or more whole byte pairs: "0A1b" passes, while "ABC" and the empty string do not.
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
    return hex.match(seid).hasMatch();
}

SimReply newIssueRecord(const SimRequest &request)
{
    const QString seid = request.queryValue(QStringLiteral("seid"));
    if (!isHex(seid))
        return SimReply::json({{QStringLiteral("RetCode"), 1}});
    // The SEID's bytes, not its text, go to simActivationCode, and the bytes it returns go back as
    // upper-case hex.
    const QByteArray bytes = QByteArray::fromHex(seid.toLatin1());
    const std::vector<uint8_t> code = simActivationCode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    const QByteArray codeBytes(reinterpret_cast<const char *>(code.data()), qsizetype(code.size()));
    return SimReply::json({{QStringLiteral("RetCode"), 0},
                           {QStringLiteral("actcode"), QString::fromLatin1(codeBytes.toHex().toUpper())}});
}

// Whether the host holds the confirmed opening of the card `seid` in the
// band `devicemac`, as its "issuesucess" recorded it.
SimReply issueRecord(ServiceHostSim &host, const SimRequest &request)
{
    const QString mac = request.queryValue(QStringLiteral("devicemac"));
    const QString seid = request.queryValue(QStringLiteral("seid"));
    if (!isHex(seid) || mac.isEmpty())
        return SimReply::json({{QStringLiteral("RetCode"), 1}});
    // In each openedCards entry, first holds the band MAC and second the SEID.
    const bool issued = std::any_of(host.state().openedCards.begin(), host.state().openedCards.end(), [&](const auto &card) {
        // Both parts compare without case, so a pair recorded in lower case still matches a
        // request in upper case.
        return card.first.compare(mac, Qt::CaseInsensitive) == 0 && card.second.compare(seid, Qt::CaseInsensitive) == 0;
    });
    return SimReply::json({{QStringLiteral("RetCode"), 0}, {QStringLiteral("issued"), issued ? 1 : 0}});
}

} // namespace

void SimTrafficEndpoints::install(ServiceHostSim &host)
{
    host.addHandler(QStringLiteral("traffic.do"), QStringLiteral("newissuerecordnormal"), &newIssueRecord);
    // The pair is appended as received. Sending it twice appends it twice, which the any_of lookup
    // in issueRecord does not mind.
    host.addHandler(QStringLiteral("traffic.do"), QStringLiteral("issuesucess"), [&host](const SimRequest &request) {
        host.state().openedCards.append(
            {request.queryValue(QStringLiteral("devicemac")), request.queryValue(QStringLiteral("seid"))});
        return SimReply::json({{QStringLiteral("RetCode"), 0}});
    });
    // The lambdas capture the host by reference, so they rely on it being alive whenever a request
    // is handled.
    host.addHandler(QStringLiteral("traffic.do"), QStringLiteral("issuerecord"),
                    [&host](const SimRequest &request) { return issueRecord(host, request); });
}

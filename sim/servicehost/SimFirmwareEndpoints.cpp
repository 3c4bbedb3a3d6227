/*
 * Answers the app's firmware query from the releases in host.state().firmware and keeps the image
 * files the host serves in step with them. publish stores a release under its model and puts its
 * image in the host's files at SimFirmwareState::path. queryRom compares the device's version with
 * the stored release and describes a newer one through info. seedDemo publishes the demo release
 * the same way.
 */
#include "sim/servicehost/SimFirmwareEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"

#include <QCryptographicHash>
#include <QJsonValue>

namespace {

QJsonObject info(ServiceHostSim &host, const SimFirmwareState::Release &release)
{
    // The CheckSum defaults to the hex MD5 of the image bytes; a release's checkSum, url, nullUrl
    // and versionAsText override the matching field.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(release.image, QCryptographicHash::Md5).toHex());
    const QString url = release.url.value_or(host.urlFor(SimFirmwareState::path(release)));
    return {
        {QStringLiteral("Url"), release.nullUrl ? QJsonValue(QJsonValue::Null) : QJsonValue(url)},
        {QStringLiteral("Version"),
         release.versionAsText ? QJsonValue(QString::number(release.version)) : QJsonValue(release.version)},
        {QStringLiteral("CheckSum"), release.checkSum.value_or(md5)},
    };
}

SimReply queryRom(ServiceHostSim &host, const SimRequest &request)
{
    bool ok = false;
    const qint64 version = request.queryValue(QStringLiteral("version")).toLongLong(&ok);
    const auto release = host.state().firmware.releases.constFind(request.queryValue(QStringLiteral("model")));
    // A non-numeric version, an unknown model or a release no newer than the device's gives
    // RetCode 0; e.g. a VT9 band reporting 12 against the demo's 13 gets RetCode 1, one reporting
    // 13 gets 0.
    if (!ok || release == host.state().firmware.releases.constEnd() || release->version <= version)
        return SimReply::json({{QStringLiteral("RetCode"), 0}});
    return SimReply::json({{QStringLiteral("RetCode"), 1}, {QStringLiteral("Info"), info(host, *release)}});
}

} // namespace

void SimFirmwareEndpoints::install(ServiceHostSim &host)
{
    host.addHandler(QStringLiteral("app.do"), QStringLiteral("queryrom"),
                    [&host](const SimRequest &request) { return queryRom(host, request); });
}

void SimFirmwareEndpoints::publish(ServiceHostSim &host, const SimFirmwareState::Release &release)
{
    SimFirmwareState &firmware = host.state().firmware;
    // The old image goes first because the path holds the version, so a replaced release would
    // stay downloadable; when both share a path, the insert below puts the new image back.
    if (const auto old = firmware.releases.constFind(release.model); old != firmware.releases.constEnd())
        host.state().files.remove(SimFirmwareState::path(*old));
    firmware.releases.insert(release.model, release);
    host.state().files.insert(SimFirmwareState::path(release), release.image);
}

void SimFirmwareEndpoints::seedDemo(ServiceHostSim &host)
{
    SimFirmwareState::Release release;
    release.model = QStringLiteral("VT9");
    release.version = 13;
    // The demo image is 16384 bytes, served at firmware/VT9_13.bin.
    release.image = SimFirmwareState::image(release.version, SimFirmwareState::kDemoImageBytes);
    publish(host, release);
}

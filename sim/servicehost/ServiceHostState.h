#pragma once

#include "sim/servicehost/SimAccounts.h"
#include "sim/servicehost/SimDeviceBindings.h"
#include "sim/servicehost/SimFirmwareState.h"
#include "sim/servicehost/SimGame.h"
#include "sim/servicehost/SimMoments.h"
#include "sim/servicehost/SimPushState.h"
#include "sim/servicehost/SimQQ.h"
#include "sim/servicehost/SimRelations.h"
#include "sim/servicehost/SimSteps.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The simulated service host's in-memory data. Each group of endpoints
// keeps what it serves here; later endpoint groups add their own members
// (accounts, devices, step records, moments, rankings).
class ServiceHostState
{
public:
    // What an upload token issued by a token endpoint allows.
    struct UploadGrant
    {
        QString kind; // "album", "moment" or "log"
        qint64 userId = 0;
        qint64 momentId = 0;
        int picIndex = 0;
        QString fileName; // the key a log upload must use
    };

    // One object put into the simulated cloud storage.
    struct CloudObject
    {
        QString key;
        QByteArray data;
        QList<QPair<QString, QString>> params;
        UploadGrant grant;
        qint64 id = 0;
    };

    QHash<QString, UploadGrant> uploadTokens;
    QList<CloudObject> cloudObjects;
    // Files served by GET under their path ("header/<name>", "cloud/<key>").
    QHash<QString, QByteArray> files;
    SimAccounts accounts;
    SimSteps steps;
    SimPushState push;
    // Which account holds which device and its current one.
    SimDeviceBindings devices;
    SimFirmwareState firmware;
    SimMoments moments;
    // The QQ open API's tokens and reports.
    SimQQ qq;
    // "traffic.do" "issuesucess" reports as (devicemac, seid), oldest first.
    QList<QPair<QString, QString>> openedCards;
    // Follows, relatives and relative messages.
    SimRelations relations;
    // The one current step competition.
    SimGame game;
    // Feedback texts as each user sent them, oldest first.
    QHash<qint64, QStringList> feedback;

    QString issueUploadToken(const UploadGrant &grant);
    // The user whose account holds the device of this MAC, if any.
    std::optional<qint64> deviceOwner(const QString &mac) const;
    qint64 nextId() { return m_nextId++; }
    // The host's time in ms since the epoch: the system's unless setClock
    // gave it another source, moved by the clock offset.
    qint64 nowMs() const;
    // One time source for the whole host: its endpoints, accounts, step
    // records and QQ tokens.
    void setClock(const std::function<qint64()> &clock);
    // The host's clock runs `ms` ahead of its source (behind when negative),
    // as a real host's clock need not agree with the phone's.
    void setClockOffset(qint64 ms);

private:
    // Hands the offset clock to every part that keeps time.
    void shareClock();

    qint64 m_nextId = 1;
    std::function<qint64()> m_clock;
    qint64 m_clockOffsetMs = 0;
};

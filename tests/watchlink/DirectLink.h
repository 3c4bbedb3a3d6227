#pragma once

#include "app/NotificationNames.h"
#include "app/WBLogSingleton.h"
#include "platform/core/NotificationCenter.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/StepRecordSink.h"
#include "watchlink/StepSyncExchange.h"

#include <QFile>

// Keeps the step records in memory, as a fuzzer's sink does.
struct MemorySink : StepRecordSink
{
    QList<Watch_Data> stored;
    bool accepts = true;
    std::optional<int> storeStepRecords(const QList<Watch_Data> &records) override
    {
        if (!accepts)
            return std::nullopt;
        stored += records;
        return int(records.size());
    }
    void updateDevice(const QString &, const QString &, const QString &) override {}
    void updateBattery(const QString &, int) override {}
};

// A communicator on a link of plain callbacks: what it writes is recorded,
// "linked" says whether a frame goes out, and what it posts or signals is
// counted.
struct DirectLink
{
    QStringList written; // hex of each frame that went out
    bool linked = true;
    int reason = ConnectReasonSync;
    int closed = 0;
    bool syncFinished = false;
    bool installHeld = false; // the transfer marks the link as held by an install
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
    QObject observer;
    QStringList posted;
    QList<int> percents;
    QList<StepSyncExchange::Outcome> syncEnds;
    BleCommunicator communicator{WatchLink{
        [this](const QByteArray &frame) {
            if (linked)
                written << QString::fromLatin1(frame.toHex());
            return linked;
        },
        [this] { return reason; },
        [this] { ++closed; },
        [this] { syncFinished = true; },
        [this](bool running) { installHeld = running; },
        {},
        {},
    }, LinkCollaborators{sink, {}, {}, {}}};

    DirectLink()
    {
        NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::SyncFinished,
                                                        [this](const Notification &) { posted << NotificationNames::SyncFinished; });
        StepSyncExchange &sync = communicator.stepSync();
        QObject::connect(&sync, &StepSyncExchange::progress, &observer, [this](int percent) { percents << percent; });
        QObject::connect(&sync, &StepSyncExchange::finished, &observer,
                         [this](StepSyncExchange::Outcome outcome) { syncEnds << outcome; });
    }

    void feed(const QByteArray &bytes) { communicator.receivedDataHandler(bytes); }

    // What the user log holds so far.
    static QString userLog()
    {
        WBLogSingleton::sharedSingleTon().flush();
        QFile file(WBLogSingleton::logFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

#pragma once

#include "app/NotificationNames.h"
#include "app/WBLogSingleton.h"
#include "platform/core/NotificationCenter.h"
#include "watchlink/BleCommunicator.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/StepRecordSink.h"

#include <QFile>

// Keeps the step records in memory, as a fuzzer's sink does.
struct MemorySink : StepRecordSink
{
    QList<Watch_Data> stored;
    bool accepts = true;
    bool storeStepRecords(const QList<Watch_Data> &records) override
    {
        if (accepts)
            stored += records;
        return accepts;
    }
    void updateDevice(const QString &, const QString &, const QString &) override {}
};

// A communicator on a link of plain callbacks: what it writes is recorded,
// "linked" says whether a frame goes out, and what it posts is counted.
struct DirectLink
{
    QStringList written; // hex of each frame that went out
    bool linked = true;
    int reason = ConnectReasonSync;
    int closed = 0;
    bool syncFinished = false;
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
    QObject observer;
    QStringList posted;
    BleCommunicator communicator{WatchLink{
        [this](const QByteArray &frame) {
            if (linked)
                written << QString::fromLatin1(frame.toHex());
            return linked;
        },
        [this] { return reason; },
        [this] { ++closed; },
        [this] { syncFinished = true; },
    }, LinkCollaborators{sink, {}, {}, {}}};

    DirectLink()
    {
        for (const QString &name : {NotificationNames::SyncData, NotificationNames::SyncFinished, NotificationNames::PercentPost})
            NotificationCenter::defaultCenter().addObserver(&observer, name, [this, name](const Notification &) { posted << name; });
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

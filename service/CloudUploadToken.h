#pragma once

#include "platform/net/CloudUploadClient.h"
#include "platform/net/HttpQuery.h"
#include "service/ServiceRequest.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Uploads a file to cloud storage in two steps: fetch an upload token from
// the service host, then put the data under its key with that token and the
// custom parameters on the storage's upload host (ServiceRequest::cloudHost).
// Both steps go through ServiceRequest::send, as part of the same session.
class CloudUploadToken
{
public:
    // One upload: where its token comes from, and what goes to the storage.
    struct Job
    {
        QString tokenPath;
        QString tokenMethod;
        HttpQuery tokenParams;
        QString key;
        QByteArray data;
        QList<QPair<QString, QString>> customParams;
        // The photos go on to the host after a logout; a log upload ends.
        ServiceRequest::AtSessionEnd atSessionEnd = ServiceRequest::AtSessionEnd::Cancel;
    };

    struct Outcome
    {
        enum class Stage {
            Done,          // the storage answered with a JSON object
            TokenRequest,  // the token request failed
            TokenRefused,  // the token reply's RetCode is not 0 or it holds no token
            Upload,        // the upload itself failed
        };
        Stage stage = Stage::Done;
        qint64 tokenResult = 0;
        // The token reply for the first three stages, else the storage's.
        HttpResult reply;

        bool ok() const { return stage == Stage::Done; }
        // The session ended before a step's reply (Job::atSessionEnd Cancel).
        bool cancelled() const { return ServiceRequest::isCancelled(reply); }
    };
    using Completion = std::function<void(const Outcome &)>;

    // Album photo: token from "album.do" "picuptoken"; key "<user>_<seconds>.jpg".
    static Job albumPhoto(qint64 userId, const QByteArray &jpeg);
    // Moment photo `index` (from 0): token from "storage.do" "picuptoken";
    // key "<user>_<seconds>_<index>.jpg"; the service counts from 1. The
    // photos of one moment share `seconds` (now when not given).
    static Job momentPhoto(qint64 userId, qint64 momentId, int index, const QByteArray &jpeg,
                           std::optional<qint64> seconds = std::nullopt);
    // The user log: token from "log.do" "loguptoken"; key "<user>_IOS_<yyyy-MM-dd>.txt".
    static Job logFile(qint64 userId, const QByteArray &data);

    // Runs the two steps, both in the session running now; the completion
    // runs once, on the main thread.
    static void upload(const Job &job, QObject *context, Completion completion);

    static CloudUploadClient::Options options(const Job &job);
};

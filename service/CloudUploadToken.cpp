/*
 * Uploads a job's bytes to cloud storage in two chained requests. The first asks the service host
 * for an upload token and reads its result code. Only when that code is OK and the reply holds an
 * "Uptoken" does a second request, built by CloudUploadClient against the cloud host, send the
 * data under the job's key. Both requests carry the session captured when upload() is called, so
 * one session end applies to the whole chain. The factory methods only fill in a Job, and upload()
 * reads it without changing it.
 */
#include "service/CloudUploadToken.h"

#include "platform/core/Clock.h"
#include "service/ServiceRequest.h"
#include "service/ServiceResult.h"

#include <QPointer>

namespace {

const QString kUserIdParam = QStringLiteral("x:qzuserid");

// Whole seconds, with the remainder dropped: 1,234,567 ms gives 1234.
qint64 nowSeconds() { return Clock::nowMs() / 1000; }

} // namespace

CloudUploadToken::Job CloudUploadToken::albumPhoto(qint64 userId, const QByteArray &jpeg)
{
    Job job;
    job.tokenPath = QStringLiteral("album.do");
    job.tokenMethod = QStringLiteral("picuptoken");
    job.tokenParams.add(QStringLiteral("qzuserid"), userId);
    // For example, user 42 at second 1000 gets the key "42_1000.jpg".
    job.key = QStringLiteral("%1_%2.jpg").arg(userId).arg(nowSeconds());
    job.data = jpeg;
    job.customParams = {{kUserIdParam, QString::number(userId)}};
    job.atSessionEnd = ServiceRequest::AtSessionEnd::GoOn;
    return job;
}

CloudUploadToken::Job CloudUploadToken::momentPhoto(qint64 userId, qint64 momentId, int index, const QByteArray &jpeg,
                                                    std::optional<qint64> seconds)
{
    // The service counts from 1 while the key keeps the 0-based index. For index 0, user 42 and
    // second 1000, picIndex is "1" but the key is "42_1000_0.jpg".
    const QString picIndex = QString::number(index + 1);
    Job job;
    job.tokenPath = QStringLiteral("storage.do");
    job.tokenMethod = QStringLiteral("picuptoken");
    job.tokenParams.add(QStringLiteral("qzuserid"), userId)
        .add(QStringLiteral("momentid"), momentId)
        .add(QStringLiteral("picIndex"), picIndex);
    // nowSeconds() is evaluated even when `seconds` is given, because value_or takes its argument
    // eagerly; only the given value is used.
    job.key = QStringLiteral("%1_%2_%3.jpg").arg(userId).arg(seconds.value_or(nowSeconds())).arg(index);
    job.data = jpeg;
    job.customParams = {{kUserIdParam, QString::number(userId)},
                        {QStringLiteral("x:picIndex"), picIndex},
                        {QStringLiteral("x:momentid"), QString::number(momentId)}};
    job.atSessionEnd = ServiceRequest::AtSessionEnd::GoOn;
    return job;
}

CloudUploadToken::Job CloudUploadToken::logFile(qint64 userId, const QByteArray &data)
{
    const QString date = Clock::now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
    Job job;
    // The key is set before tokenParams because the token request sends it as "filename".
    job.key = QStringLiteral("%1_IOS_%2.txt").arg(userId).arg(date);
    job.tokenPath = QStringLiteral("log.do");
    job.tokenMethod = QStringLiteral("loguptoken");
    job.tokenParams.add(QStringLiteral("qzuserid"), userId).add(QStringLiteral("filename"), job.key);
    job.data = data;
    job.customParams = {{kUserIdParam, QString::number(userId)}};
    // atSessionEnd keeps its default, Cancel, so a log upload stops when the session ends.
    return job;
}

CloudUploadClient::Options CloudUploadToken::options(const Job &job)
{
    CloudUploadClient::Options options;
    options.params = job.customParams;
    options.checkCrc = true;
    return options;
}

void CloudUploadToken::upload(const Job &job, QObject *context, Completion completion)
{
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    // The session is captured here, before anything is sent, so the upload step passes the same
    // value even though it starts later from a reply.
    const quint64 session = ServiceRequest::currentSession();
    const HttpRequest tokenRequest = ServiceRequest::get(job.tokenPath, job.tokenMethod, job.tokenParams);
    const auto tokenReply = [job, guard, hasContext, session, completion](const HttpResult &reply) {
        Outcome outcome;
        outcome.reply = reply;
        if (!reply.ok()) {
            outcome.stage = Outcome::Stage::TokenRequest;
            completion(outcome);
            return;
        }
        outcome.tokenResult = ServiceResult::read(reply.json);
        const QString token = reply.json.value(QStringLiteral("Uptoken")).toString();
        // A reply that parsed but carries a non-OK code or an empty token stops here, and
        // outcome.reply keeps the token reply.
        if (outcome.tokenResult != RetCodeOk || token.isEmpty()) {
            outcome.stage = Outcome::Stage::TokenRefused;
            completion(outcome);
            return;
        }
        // A context that was given but has since been destroyed stops the chain before the upload.
        // hasContext tells this case apart from no context at all, since both leave the guard
        // null.
        if (hasContext && !guard)
            return;
        const CloudUploadClient client(ServiceRequest::cloudHost());
        ServiceRequest::send(
            client.request(job.data, job.key, token, options(job)), guard.data(),
            [completion, tokenResult = outcome.tokenResult](const HttpResult &stored) {
                Outcome done;
                done.tokenResult = tokenResult;
                done.reply = stored;
                done.stage = stored.ok() ? Outcome::Stage::Done : Outcome::Stage::Upload;
                completion(done);
            },
            job.atSessionEnd, session);
    };
    ServiceRequest::send(tokenRequest, context, tokenReply, job.atSessionEnd, session);
}

#include "service/RequestPostUploadHelper.h"

#include "platform/core/BackgroundQueue.h"
#include "platform/core/Sandbox.h"
#include "service/ServiceRequest.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace {
constexpr int kJpegFullQuality = 100;
// A picture over the loader's limit is made smaller a step at a time, each
// step to no less than half its side and never below the smallest side.
constexpr double kShrinkFloor = 0.5;
constexpr int kSmallestSide = 64;
} // namespace

MultipartFormData RequestPostUploadHelper::multipartImagePost(const Fields &postParems, const QString &picFileName,
                                                              const std::optional<QByteArray> &picture)
{
    MultipartFormData form(kBoundary);
    for (const auto &field : postParems)
        form.addField(field.first, field.second);
    if (picture)
        form.addFile(QStringLiteral("file"), picFileName, kPictureContentType, *picture);
    return form;
}

HttpRequest RequestPostUploadHelper::request(const QUrl &url, const MultipartFormData &form)
{
    const QByteArray body = form.body();
    HttpRequest request = HttpRequest::post(url, body, form.contentType());
    request.setHeader("Content-Length", QByteArray::number(body.size()));
    request.timeoutMs = ServiceRequest::kUploadTimeoutMs;
    // A picture going up a slow uplink ends when it stops moving.
    request.wholeTimeouts = HttpRequest::kTransferWholeTimeouts;
    request.ignoresLocalCache = true;
    return request;
}

void RequestPostUploadHelper::postRequestWithURL(const QUrl &url, const Fields &postParems,
                                                 const QString &picFilePath, const QString &picFileName,
                                                 QObject *context, HttpClient::Completion completion)
{
    if (picFilePath.isEmpty()) {
        postPicture(url, postParems, std::nullopt, picFileName, context, std::move(completion));
        return;
    }
    // A logout while the picture is made sends nothing: it was the user's
    // who left, and the completion hears of it as cancelled.
    const quint64 session = ServiceRequest::currentSession();
    // Decoding a picture and encoding it again takes long for a large one:
    // it is done off the GUI thread, and the post goes once it is done.
    QObject *owner = context ? context : QCoreApplication::instance();
    BackgroundQueue::startInOrder<std::optional<QByteArray>>(
        owner, [picFilePath] { return pictureBytes(picFilePath); },
        [=](const std::optional<QByteArray> &picture) {
            if (ServiceRequest::currentSession() != session) {
                ServiceRequest::cancel(context, completion);
                return;
            }
            if (!picture) {
                // An unreadable picture would go out as an empty part and
                // replace the stored one with nothing; report it instead.
                HttpClient::fail(HttpResult::failure(HttpResult::Error::NotSent,
                                                     QStringLiteral("picture cannot be read: %1").arg(picFilePath)),
                                 context, completion);
                return;
            }
            postPicture(url, postParems, picture, picFileName, context, completion, session);
        });
}

void RequestPostUploadHelper::postPicture(const QUrl &url, const Fields &postParems,
                                          const std::optional<QByteArray> &picture, const QString &picFileName,
                                          QObject *context, HttpClient::Completion completion, quint64 session,
                                          ServiceRequest::AtSessionEnd atSessionEnd)
{
    const MultipartFormData form = multipartImagePost(postParems, picFileName, picture);
    if (!form.isValid()) {
        HttpClient::fail(HttpResult::failure(HttpResult::Error::NotSent, form.errorString()), context,
                         std::move(completion));
        return;
    }
    ServiceRequest::send(request(url, form), context, std::move(completion), atSessionEnd, session);
}

QByteArray RequestPostUploadHelper::encodedImage(const QImage &image)
{
    // A screen-sized photo of a phone with a dense screen can still encode
    // to more than the app's image loader takes: it is made smaller, step by
    // step, until its picture is one the app shows again.
    QImage picture = image;
    QByteArray bytes = encodedOnce(picture);
    while (bytes.size() > HttpRequest::kMaxPictureBytes && qMax(picture.width(), picture.height()) > kSmallestSide) {
        const double factor = qMax(kShrinkFloor, 0.9 * std::sqrt(double(HttpRequest::kMaxPictureBytes) / bytes.size()));
        picture = picture.scaled(picture.size() * factor, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        bytes = encodedOnce(picture);
    }
    return bytes;
}

QByteArray RequestPostUploadHelper::encodedOnce(const QImage &image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || bytes.isEmpty()) {
        bytes.clear();
        buffer.seek(0);
        image.save(&buffer, "JPEG", kJpegFullQuality);
    }
    return bytes;
}

std::optional<QByteArray> RequestPostUploadHelper::pictureBytes(const QString &picFilePath)
{
    QImageReader reader(picFilePath);
    const QImage image = reader.read();
    const QByteArray bytes = encodedImage(image);
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

QString RequestPostUploadHelper::saveImage(const QImage &image, const QString &name)
{
    const QByteArray bytes = encodedImage(image);
    // A bare file name keeps the picture inside Documents.
    const QString path = Sandbox::documents() + QLatin1Char('/') + QFileInfo(name).fileName();
    QFile file(path);
    if (bytes.isEmpty() || !Sandbox::openPrivateFile(file, QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size())
        return {};
    return path;
}

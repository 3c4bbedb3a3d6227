#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/MultipartFormData.h"
#include "service/ServiceRequest.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

// Uploads one picture, with optional text fields, to an upload endpoint of
// the service host as a multipart form post (`MultipartImagePost`) and hands
// the JSON reply to the caller. The body is the platform's multipart form
// with the service's boundary, part headers and closing line (another
// boundary only when the service's occurs in the content).
class RequestPostUploadHelper
{
public:
    using Fields = QList<QPair<QString, QString>>;

    static constexpr const char *kBoundary = "0xKhTmLbOuNdArY";
    static constexpr const char *kPictureContentType =
        "image/jpge,image/gif, image/jpeg, image/pjpeg, image/pjpeg";

    // Sends the fields (in order) and, when `picFilePath` is not empty, the
    // picture re-encoded as PNG under `picFileName`; the picture is read and
    // encoded off the GUI thread. The completion runs once
    // on the main thread: with the reply, or with a failure when the picture
    // cannot be read or a name or file name holds a line break (nothing is
    // sent then), the transfer fails or times out
    // (10 s with no byte moving), the host answers an error or a body that is not a JSON object.
    // The post belongs to the session it was asked in: a logout before its
    // reply, or while the picture is made, completes it as cancelled
    // (ServiceRequest::send), and a picture made after it is not sent.
    static void postRequestWithURL(const QUrl &url, const Fields &postParems, const QString &picFilePath,
                                   const QString &picFileName, QObject *context, HttpClient::Completion completion);
    // Sends the fields and the picture's bytes, when given, as they are, as
    // part of `session`; its end does to the post what `atSessionEnd` says.
    static void postPicture(const QUrl &url, const Fields &postParems, const std::optional<QByteArray> &picture,
                            const QString &picFileName, QObject *context, HttpClient::Completion completion,
                            quint64 session = ServiceRequest::currentSession(),
                            ServiceRequest::AtSessionEnd atSessionEnd = ServiceRequest::AtSessionEnd::Cancel);

    // The request body: the fields, the picture part when `picture` is given,
    // then CRLF "--" boundary "--".
    static MultipartFormData multipartImagePost(const Fields &postParems, const QString &picFileName,
                                                const std::optional<QByteArray> &picture);
    static HttpRequest request(const QUrl &url, const MultipartFormData &form);

    // The picture file decoded and encoded again as PNG (JPEG at full quality
    // when PNG yields nothing), made smaller where that encoding is over what
    // the app's image loader takes; nothing when the file cannot be decoded.
    static std::optional<QByteArray> pictureBytes(const QString &picFilePath);
    static QByteArray encodedImage(const QImage &image);

    // Writes the image, encoded as above, to Documents under `name` and
    // returns its path (empty when it cannot be written).
    static QString saveImage(const QImage &image, const QString &name);

private:
    static QByteArray encodedOnce(const QImage &image);
};

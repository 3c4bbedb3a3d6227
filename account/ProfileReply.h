#pragma once

#include <QString>

#include <optional>

class HttpResult;

// One photo of the user's album as the host names it.
struct AlbumPhoto
{
    qint64 albumId = 0;
    QString picUrl;
};

// Judges the replies to the profile's changes and uploads.
class ProfileReply
{
public:
    // A field change or the avatar upload: taken only when the reply is a
    // JSON object whose RetCode is 0. A reply without RetCode is not taken:
    // nothing says the host kept the value.
    static bool changed(const HttpResult &result);
    // The own profile read back from the host: usable only as a JSON object
    // whose ErrCode is 0.
    static bool profileRead(const HttpResult &result);
    // The storage's reply to an album photo: the new photo when its RetCode
    // reads 0, its PicId is positive (a number or its digits) and it has a
    // PicUrl. A photo without a usable id could never be deleted, and one
    // without an address could not be shown, so neither counts as added.
    static std::optional<AlbumPhoto> albumPhoto(const HttpResult &storageReply);
};

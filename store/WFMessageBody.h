#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// One moment of the social circle as parsed from a moments reply.
// `posterTime` is in milliseconds since 1970; `isFavour` says the user liked it.
struct WFMessageBody
{
    qint64 posterMomentId = 0;
    qint64 posterQzUserId = 0;
    qint64 posterTime = 0;
    qint64 posterLeveal = 0;
    qint64 commentCount = 0;
    qint64 favorCount = 0;
    QString posterContent;
    QString posterName;
    QString posterImgstr;
    bool isFavour = false;
    // Picture URLs in reply order (empty without pictures) and the reply's
    // like list as it came.
    QStringList posterPostImage;
    QVariantList posterFavour;
};

/*
 * Appends the thumbnail query to a picture URL after a question mark.
 */
#include "circle/MomentThumbnailUrl.h"

QString MomentThumbnailUrl::forPicture(const QString &pictureUrl)
{
    return QStringLiteral("%1?%2").arg(pictureUrl, QLatin1String(kImageQuery));
}

#include "store/Step_Picture.h"

// Reads only the address and start time; a missing startTime becomes 0.
Step_Picture Step_Picture::fromDownloadedStepPicture(const QVariantMap &item)
{
    Step_Picture picture;
    picture.picture_url = item.value(QStringLiteral("picUrl")).toString();
    picture.start_time = item.value(QStringLiteral("startTime")).toLongLong();
    return picture;
}

#pragma once

#include <QString>
#include <QVariantMap>

// A picture the user attached to a step segment; it refers to the segment by
// device and start time (milliseconds since 1970).
struct Step_Picture
{
    QString device_mac;
    qint64 qz_user_id = 0;
    QString picture_url;
    qint64 start_time = 0;

    // A picture of the service host's download: "picUrl" and "startTime".
    // The store fills in the device and the user.
    static Step_Picture fromDownloadedStepPicture(const QVariantMap &item);

    bool operator==(const Step_Picture &) const = default;
};

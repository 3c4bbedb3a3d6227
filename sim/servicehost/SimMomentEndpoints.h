#pragma once

#include "sim/servicehost/SimMoments.h"

#include <QDateTime>
#include <QJsonObject>

class QByteArray;
class ServiceHostSim;

// "moments.do": getmoments (searchtime, direction, downloadlimit),
// getmomentsextra (counts, unreadCount and Deleted of the named moments),
// gettopshow, likemoment and unlikemoment (any numeric qzUserId), check (an
// administrator hides a moment) and delmoments (the poster deletes it).
// The state is ServiceHostState::moments.
class SimMomentEndpoints
{
public:
    static void install(ServiceHostSim &host);
    // A stored picture asked for with the storage service's image query
    // "imageView2/1/w/W/h/H...": the picture cropped to W × H about its
    // centre, as JPEG. Empty for any other query, or bytes that are no picture.
    static QByteArray thumbnail(const QByteArray &picture, const QByteArray &rawQuery);
    // Some weeks of moments from several users, pinned items of the three
    // types, and the demo account's own moments.
    // A moment record as the moment lists send it, `Liked` for `viewer`;
    // the poster and the commenters as SimPeople shows them.
    static QJsonObject momentJson(ServiceHostSim &host, const SimMoments::Moment &moment, qint64 viewer);
    static QJsonObject commentJson(ServiceHostSim &host, const SimMoments::Comment &comment);
    static void seedDemo(ServiceHostSim &host, const QDateTime &now = QDateTime::currentDateTime());
};

#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

// What a pinned item's tap does.
enum class PinnedShowType { PinnedShowWebPage = 1, PinnedShowComingSoon = 2 };

// One pinned item of the feed, from the "data" array of gettopshow.
struct PinnedItem
{
    QString title;
    QString link;
    qint64 showType = 0;

    static QList<PinnedItem> fromArray(const QJsonArray &data);
    // Only web addresses open in the feed's web page.
    bool hasWebLink() const;
};

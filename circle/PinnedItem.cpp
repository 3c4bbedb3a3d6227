/*
 * Turns the feed's pinned-item array into PinnedItem values and decides which links may open as
 * web pages.
 */
#include "circle/PinnedItem.h"

#include "service/ServiceResult.h"

#include <QJsonObject>
#include <QUrl>

QList<PinnedItem> PinnedItem::fromArray(const QJsonArray &data)
{
    QList<PinnedItem> items;
    // An entry that is not an object reads as an empty one, which gives an empty title and link.
    for (const QJsonValue &value : data) {
        const QJsonObject item = value.toObject();
        items.append({item.value(QLatin1String("title")).toString(), item.value(QLatin1String("link")).toString(),
                      ServiceResult::integerValue(item.value(QLatin1String("showType")))});
    }
    return items;
}

bool PinnedItem::hasWebLink() const
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

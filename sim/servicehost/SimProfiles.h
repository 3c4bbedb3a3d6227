#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

// The profile fields users changed on the simulated host, per user id, under
// the names of the login reply ("Nickname", "Sex", "Height", "Weight",
// "Province", "City", "signText", "Hobby", "headImgUrl") and the photo
// album ("album").
class SimProfiles
{
public:
    QJsonObject profile(qint64 userId) const { return m_profiles.value(userId); }
    void set(qint64 userId, const QString &field, const QJsonValue &value) { m_profiles[userId].insert(field, value); }

    // The user's album as the home page's reply lists it ("PicUrl", "AlbumId").
    QJsonArray album(qint64 userId) const { return m_profiles.value(userId).value(QStringLiteral("album")).toArray(); }
    void addAlbumPhoto(qint64 userId, qint64 albumId, const QString &url)
    {
        QJsonArray photos = album(userId);
        photos.append(QJsonObject{{QStringLiteral("PicUrl"), url}, {QStringLiteral("AlbumId"), albumId}});
        set(userId, QStringLiteral("album"), photos);
    }
    // Removes the photo of that id from whichever album holds it.
    bool removeAlbumPhoto(qint64 albumId)
    {
        for (auto it = m_profiles.begin(); it != m_profiles.end(); ++it) {
            QJsonArray photos = it.value().value(QStringLiteral("album")).toArray();
            for (qsizetype i = 0; i < photos.size(); ++i) {
                if (photos.at(i).toObject().value(QStringLiteral("AlbumId")).toInteger() == albumId) {
                    photos.removeAt(i);
                    it.value().insert(QStringLiteral("album"), photos);
                    return true;
                }
            }
        }
        return false;
    }

private:
    QHash<qint64, QJsonObject> m_profiles;
};

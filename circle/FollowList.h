#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

// One user's follow relations, as a list page shows them: the users who
// follow the user (fans) or whom the user follows, each item of the reply's
// "userlist" kept as it came, in reply order. A reply with a non-zero
// "RetCode" leaves the list empty; the reply of a superseded load is
// dropped. Main thread only.
class FollowList : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Fans, Follows };

    explicit FollowList(QObject *parent = nullptr);

    // Empties the list and asks for the relations of `userId`.
    void load(Kind kind, const QString &userId);
    const QList<QJsonObject> &users() const { return m_users; }

signals:
    // The latest load's reply arrived, accepted or not.
    void loaded();

private:
    QList<QJsonObject> m_users;
    int m_loadGeneration = 0;
};

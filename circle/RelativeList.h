#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

#include <optional>

// The own user's relatives and whether unread relative messages exist,
// asked for anew on each refresh by two independent requests (getunread,
// getrelatives) whose replies may come in either order. The relatives shown
// stay until a reply replaces them, so rows and list change together; the
// reply of a superseded refresh is dropped. Failed requests are silent.
// Main thread only.
class RelativeList : public QObject
{
    Q_OBJECT
public:
    explicit RelativeList(QObject *parent = nullptr);

    void refresh();

    // Each relative's record as the reply gave it, in reply order.
    const QList<QJsonObject> &relatives() const { return m_relatives; }
    // Whether unread messages exist, once getunread has answered.
    std::optional<bool> hasUnread() const { return m_hasUnread; }

signals:
    void unreadAnswered(bool unread);
    // A getrelatives reply replaced the list; `accepted` when its "RetCode"
    // was 0 (otherwise the list is now empty).
    void relativesAnswered(bool accepted);

private:
    void askUnread();
    void askRelatives();

    QList<QJsonObject> m_relatives;
    std::optional<bool> m_hasUnread;
    int m_unreadGeneration = 0;
    int m_relativesGeneration = 0;
};

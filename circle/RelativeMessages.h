#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

class HttpRequest;

// The own user's relative messages (care messages and relative requests)
// and the answers to pending requests. The list is loaded when asked and
// again after each approve or reject with "RetCode" 0; any other answer
// leaves it as it is. The messages shown stay until a reply replaces them;
// the reply of a superseded load is dropped. Main thread only.
class RelativeMessages : public QObject
{
    Q_OBJECT
public:
    explicit RelativeMessages(QObject *parent = nullptr);

    void load();
    void approve(qint64 requestUserId);
    void reject(qint64 requestUserId);

    // The messages in reply order.
    const QList<QJsonObject> &messages() const { return m_messages; }
    // The message shown at `row`: the newest (the reply's last) first; an
    // empty record past the list.
    QJsonObject recordAt(int row) const;

signals:
    // A getmessages reply replaced the list (emptied it unless "RetCode" was 0).
    void messagesChanged();

private:
    void answer(const HttpRequest &request);

    QList<QJsonObject> m_messages;
    int m_loadGeneration = 0;
};

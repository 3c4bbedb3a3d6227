#pragma once

#include "tests/platform/net/FakeNetworkReply.h"

#include <QNetworkAccessManager>

// Answers every request with one fake reply; nothing touches the network.
class FakeNetworkAccessManager : public QNetworkAccessManager
{
public:
    int status = 200;
    QByteArray contentType = "text/html";
    QByteArray body;
    bool announcesLength = true;

    QList<QNetworkRequest> requests;
    // How much of the last reply's body was handed to the client.
    std::shared_ptr<qint64> delivered = std::make_shared<qint64>(0);

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        requests.append(request);
        delivered = std::make_shared<qint64>(0);
        return new FakeNetworkReply(request, status, contentType, body, announcesLength, delivered, this);
    }
};

#pragma once

#include "tests/support/FakeNetworkReply.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QPair>

// Answers requests in memory; nothing touches the network. A request whose
// address holds the text of a rule (a path, "method=applogin") gets that
// rule's answer (a reply, an error, a hang, each possibly delayed); the
// latest matching rule wins. Any other request gets the reply of the fields
// below.
class FakeNetworkAccessManager : public QNetworkAccessManager
{
public:
    using Answer = FakeNetworkReply::Answer;

    void answer(const QString &addressPart, const Answer &answer);

    int status = 200;
    QByteArray contentType = "text/html";
    QByteArray body;
    bool announcesLength = true;

    QList<QNetworkRequest> requests;
    // How much of the last reply's body was handed to the client.
    std::shared_ptr<qint64> delivered = std::make_shared<qint64>(0);

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override;

private:
    Answer answerFor(const QUrl &url) const;

    QList<QPair<QString, Answer>> m_rules;
};

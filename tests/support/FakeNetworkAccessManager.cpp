/*
 * Answers each request with a FakeNetworkReply picked by the substring rules added through
 * answer(), or else by the manager's own fields, and records every request.
 */
#include "tests/support/FakeNetworkAccessManager.h"

void FakeNetworkAccessManager::answer(const QString &addressPart, const Answer &answer)
{
    m_rules.append({addressPart, answer});
}

QNetworkReply *FakeNetworkAccessManager::createRequest(Operation, const QNetworkRequest &request, QIODevice *)
{
    requests.append(request);
    // A new counter for each request, so delivered follows only the latest reply.
    delivered = std::make_shared<qint64>(0);
    return new FakeNetworkReply(request, answerFor(request.url()), delivered, this);
}

FakeNetworkAccessManager::Answer FakeNetworkAccessManager::answerFor(const QUrl &url) const
{
    const QString address = url.toString();
    for (auto rule = m_rules.crbegin(); rule != m_rules.crend(); ++rule) {
        if (address.contains(rule->first))
            return rule->second;
    }
    Answer fallback = Answer::reply(status, body, contentType);
    fallback.announcesLength = announcesLength;
    return fallback;
}

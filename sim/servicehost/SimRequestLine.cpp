/*
 * Builds a loggable line for a request, masking the values of query parameters whose decoded names
 * look secret. Names match as substrings regardless of case, so "userPassword" and "apikey" are
 * both masked.
 */
#include "sim/servicehost/SimRequestLine.h"

#include "sim/servicehost/SimRequest.h"

#include <QRegularExpression>

namespace {

bool isSecret(const QString &name)
{
    static const QRegularExpression secret(QStringLiteral("pass|pwd|secret|token|key|phonecode"),
                                           QRegularExpression::CaseInsensitiveOption);
    return name.contains(secret);
}

} // namespace

QString SimRequestLine::describe(const SimRequest &request)
{
    QByteArray target = request.target;
    const qsizetype question = target.indexOf('?');
    if (question >= 0) {
        QList<QByteArray> pairs = target.mid(question + 1).split('&');
        for (QByteArray &pair : pairs) {
            const qsizetype equals = pair.indexOf('=');
            if (isSecret(SimRequest::decode(pair.left(equals < 0 ? pair.size() : equals))))
                pair = pair.left(equals < 0 ? pair.size() : equals) + "=***";
        }
        target = target.left(question + 1) + pairs.join('&');
    }
    return QStringLiteral("%1 %2 (%3 bytes)")
        .arg(QString::fromLatin1(request.verb), QString::fromUtf8(target))
        .arg(request.body.size());
}

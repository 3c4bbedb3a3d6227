/*
 * Recognises the QQ callback URL and stores its token in the preferences. store always sets the QQ
 * switch first. It parses only when the text holds "accesstoken": the fixed prefix is skipped, the
 * rest is split on "&", and valueOf takes the text after each piece's last "=".
 */
#include "account/QQAuthorizationCallback.h"

#include "app/PreferenceKeys.h"
#include "platform/core/UserDefaults.h"

#include <QStringList>
#include <QTimeZone>

namespace {

// What follows a piece's last "=", or the whole piece when it has none.
QString valueOf(const QString &piece) { return piece.mid(piece.lastIndexOf(QLatin1Char('=')) + 1); }

} // namespace

std::optional<QDateTime> QQAuthorizationCallback::Token::expiryDate() const
{
    bool ok = false;
    // An empty or non-numeric expiry fails toLongLong, so no date is given.
    const qint64 seconds = expiry.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // The seconds are read as UTC.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

bool QQAuthorizationCallback::isCallback(const QString &urlText)
{
    return urlText.startsWith(QLatin1String("tencent"));
}

bool QQAuthorizationCallback::carriesToken(const QString &urlText)
{
    return urlText.contains(QLatin1String("accesstoken"));
}

QQAuthorizationCallback::Token QQAuthorizationCallback::parse(const QString &urlText)
{
    // pieces.value(i) gives an empty string for a missing index, so a short URL yields empty parts
    // instead of going out of range.
    const QStringList pieces = urlText.mid(kSkippedPrefixLength).split(QLatin1Char('&'));
    Token token;
    token.accessToken = valueOf(pieces.value(0));
    token.openId = valueOf(pieces.value(1));
    token.expiry = valueOf(pieces.value(2));
    return token;
}

void QQAuthorizationCallback::store(const QString &urlText, UserDefaults &defaults)
{
    // The switch is set even for a callback that carries no token.
    defaults.setInteger(1, PreferenceKeys::SyncQQOpend);
    if (!carriesToken(urlText))
        return;
    const Token token = parse(urlText);
    // Each part is written only when it is non-empty, so an earlier token's key survives a missing
    // part.
    if (!token.accessToken.isEmpty())
        defaults.setObject(token.accessToken, PreferenceKeys::QQAcessToken);
    if (!token.openId.isEmpty())
        defaults.setObject(token.openId, PreferenceKeys::QQOpenid);
    if (const auto expires = token.expiryDate())
        defaults.setObject(*expires, PreferenceKeys::QQExperiendDate);
}

#pragma once

#include <QUrl>
#include <QVariant>

// Where a URL opened into the app goes. The newer entry: a QQ answer
// ("tencent...") stores the QQ keys and is handed to the QQ authorisation,
// but only while the app waits for one; anything else goes to the sharing
// client. The older entry only asks the clients. Both answer whether the URL
// was taken.
class UrlRouter
{
public:
    static bool openURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation);
    static bool handleOpenURL(const QUrl &url);

private:
    static bool openQQAnswer(const QUrl &url);
};

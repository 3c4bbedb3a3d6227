#pragma once

#include <QObject>

// Two small service calls of the Home page. The profile refresh asks the
// service host for the user's health points, level, total steps and the
// steps to the next level (register.do "appgetuserinfo"), keeps them under
// the keys login writes and posts changeMyInfo; it runs on appearance once
// an hour has passed since the login or the last refresh, and at every sync
// start. The client id submission tells the host this installation's push
// client id (push.do "submitclientid") until the host has accepted it.
class ProfileRefresh : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kRefreshIntervalMs = 3600000;

    explicit ProfileRefresh(QObject *parent = nullptr);

    // The hourly refresh: loginTime moves to now (whole seconds) as soon as
    // the request goes, so a failed one waits for the next hour.
    void compareTimeAndRefreshMyInfo();
    void getMyInfoRequest();
    void subMitClientidToserver();

signals:
    // A reply (or failure) of either request was handled.
    void replyHandled();
};

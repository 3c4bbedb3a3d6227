#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// Starts the app under the offscreen platform on the data folder `home`,
// with the built-in configuration.
inline void startApp(QProcess &app, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PACELET_HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("PACELET_CONFIG");
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(PACELET_APP_PATH), {});
}

#pragma once

#include "platform/net/LocalListener.h"

#include <QLocalServer>

// A LocalListener on a QLocalServer whose socket only its user may reach.
class QtLocalListener : public LocalListener
{
public:
    explicit QtLocalListener(QObject *parent);

    bool listen(const QString &name) override;
    StreamSocket *nextPendingConnection() override;
    QString errorString() const override { return m_server.errorString(); }

private:
    QLocalServer m_server;
};

#pragma once

#include "ranking/pages/GameInfoViewController.h"

// The web page about the next competition (`Game::nextGameUrl`).
class NextViewController : public GameWebViewController
{
    Q_OBJECT
public:
    explicit NextViewController(const QString &next, QWidget *parent = nullptr);

    QString next() const { return m_next; }

private:
    QString m_next;
};

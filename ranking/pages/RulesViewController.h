#pragma once

#include "ranking/pages/GameInfoViewController.h"

// The competition's rules (`Game::rulesDescription`) on a white panel.
class RulesViewController : public GameTextViewController
{
    Q_OBJECT
public:
    explicit RulesViewController(const QString &rules, QWidget *parent = nullptr);

    QString rules() const { return m_rules; }

private:
    QString m_rules;
};

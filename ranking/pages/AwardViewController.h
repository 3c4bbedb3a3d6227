#pragma once

#include "ranking/pages/GameInfoViewController.h"

// The competition's prize scheme (`Game::awardDescription`) on a white panel.
class AwardViewController : public GameTextViewController
{
    Q_OBJECT
public:
    explicit AwardViewController(const QString &award, QWidget *parent = nullptr);

    QString award() const { return m_award; }

private:
    QString m_award;
};

#pragma once

#include "ranking/pages/GameInfoViewController.h"

// The web page of the competition's sponsor, titled with the sponsor's name.
class SupporterViewController : public GameWebViewController
{
    Q_OBJECT
public:
    SupporterViewController(const QString &supporterLink, const QString &supporterName, QWidget *parent = nullptr);

    QString supporterLink() const { return m_supporterLink; }
    QString supporterName() const { return m_supporterName; }

    // "Sponsors" text, a hyphen and the name (the hyphen stays without one).
    static QString titleFor(const QString &supporterName);

private:
    QString m_supporterLink;
    QString m_supporterName;
};

#pragma once

#include "account/pages/ChoiceListViewController.h"

// "选择城市": the cities (a municipality's districts) of one province. A tap
// sends the pair to the service host and returns to the profile detail
// page when it is on the stack; opened from elsewhere, the page stays.
class CityViewController : public ChoiceListViewController
{
    Q_OBJECT
public:
    explicit CityViewController(QWidget *parent = nullptr);

    QString provinceName() const { return m_provinceName; }
    void setProvinceName(const QString &name) { m_provinceName = name; }

    static void postAddressToServer(const QString &province, const QString &city);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didPick(int row, const QString &name) override;

private:
    QString m_provinceName;
};

#pragma once

#include "account/pages/ChoiceListViewController.h"

// "选择省份": the provinces of the region table; a tap opens the city
// picker of that province.
class ProvinceViewController : public ChoiceListViewController
{
    Q_OBJECT
public:
    explicit ProvinceViewController(QWidget *parent = nullptr);

protected:
    void viewDidLoad() override;
    void didPick(int row, const QString &name) override;
};

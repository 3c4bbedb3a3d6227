#pragma once

#include "account/pages/ChoiceListViewController.h"

// "性别": 男 sends 1, 女 sends 2; the in-memory gender is set at once and
// the page closes without waiting for the reply.
class GenderSettingViewController : public ChoiceListViewController
{
    Q_OBJECT
public:
    explicit GenderSettingViewController(QWidget *parent = nullptr);
    static void postGenderToServer(int code);

protected:
    void viewDidLoad() override;
    void didPick(int row, const QString &name) override;
};

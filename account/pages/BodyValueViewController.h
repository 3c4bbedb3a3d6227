#pragma once

#include "account/ProfileEdit.h"
#include "account/pages/ChoiceListViewController.h"

#include <functional>

// A list of whole body values from `lowest` on (the height in cm, the weight
// in kg); a row sends its value and closes at once (ProfileEdit stores it).
class BodyValueViewController : public ChoiceListViewController
{
    Q_OBJECT
public:
    struct Field
    {
        QString title;
        quint64 (ProfileEdit::*change)(qint64 value);
        int lowest;
        int rows;
        std::function<QString(int value)> rowText;
    };

    static void postValueToServer(const Field &field, qint64 value);

protected:
    BodyValueViewController(Field field, QWidget *parent);
    void viewDidLoad() override;
    void didPick(int row, const QString &name) override;

private:
    const Field m_field;
};

#pragma once

#include "account/pages/BodyValueViewController.h"

// "选择体重": 25 kg to 204 kg; a row sends its kilograms.
class WeightViewController : public BodyValueViewController
{
    Q_OBJECT
public:
    static const Field &field();

    explicit WeightViewController(QWidget *parent = nullptr);
    static void postWeightToServer(qint64 kg) { postValueToServer(field(), kg); }
};

#pragma once

#include "account/pages/BodyValueViewController.h"

// "选择身高": 0.60 m to 2.29 m; a row sends its centimetres.
class HeightViewController : public BodyValueViewController
{
    Q_OBJECT
public:
    static const Field &field();

    explicit HeightViewController(QWidget *parent = nullptr);
    static void postHeightToServer(qint64 cm) { postValueToServer(field(), cm); }
};

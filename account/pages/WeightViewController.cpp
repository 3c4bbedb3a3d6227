/*
 * Hands the shared body-value page the weight picker's fixed field description; picking and
 * posting happen in that page.
 */
#include "account/pages/WeightViewController.h"


const BodyValueViewController::Field &WeightViewController::field()
{
    // A function-local static, built on the first call and shared by the constructor and
    // postWeightToServer; rows read like "70 kg".
    static const Field weight{QStringLiteral("选择体重"), &ProfileEdit::changeWeight, 25, 180,
                              [](int kg) { return QStringLiteral("%1 kg").arg(kg); }};
    return weight;
}

WeightViewController::WeightViewController(QWidget *parent)
    : BodyValueViewController(field(), parent)
{
}

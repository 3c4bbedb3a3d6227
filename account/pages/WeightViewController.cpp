#include "account/pages/WeightViewController.h"

#include "app/PreferenceKeys.h"

const BodyValueViewController::Field &WeightViewController::field()
{
    static const Field weight{QStringLiteral("选择体重"), QStringLiteral("changeweight"), QStringLiteral("weight"),
                              PreferenceKeys::Weight, 25, 180, [](int kg) { return QStringLiteral("%1 kg").arg(kg); }};
    return weight;
}

WeightViewController::WeightViewController(QWidget *parent)
    : BodyValueViewController(field(), parent)
{
}

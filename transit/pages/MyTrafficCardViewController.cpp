#include "transit/pages/MyTrafficCardViewController.h"

MyTrafficCardViewController::MyTrafficCardViewController(QWidget *parent)
    : PlaceholderViewController(QStringLiteral("我的交通卡"), parent)
{
}

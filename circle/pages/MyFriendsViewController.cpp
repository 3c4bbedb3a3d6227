#include "circle/pages/MyFriendsViewController.h"

MyFriendsViewController::MyFriendsViewController(QWidget *parent)
    : PlaceholderViewController(QStringLiteral("我的亲友"), parent)
{
}

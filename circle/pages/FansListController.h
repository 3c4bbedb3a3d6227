/*
 * Declares the fans page: it reuses the follow-list page wholesale and overrides only the two
 * titles and which relation list gets loaded.
 */
#pragma once

#include "circle/pages/FollowListController.h"

// The users who follow the user ("我的粉丝" / "他的粉丝").
class FansListController : public FollowListController
{
    Q_OBJECT
public:
    using FollowListController::FollowListController;

protected:
    QString ownTitle() const override { return QStringLiteral("我的粉丝"); }
    QString otherTitle() const override { return QStringLiteral("他的粉丝"); }
    FollowList::Kind listKind() const override;
};

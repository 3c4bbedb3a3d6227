/*
 * Declares the follows page, which inherits all list behaviour and picks only its own-page and
 * other-page titles and the follows relation kind.
 */
#pragma once

#include "circle/pages/FollowListController.h"

// The users whom the user follows ("我的关注" / "TA的关注").
class FocusListController : public FollowListController
{
    Q_OBJECT
public:
    using FollowListController::FollowListController;

protected:
    QString ownTitle() const override { return QStringLiteral("我的关注"); }
    QString otherTitle() const override { return QStringLiteral("TA的关注"); }
    FollowList::Kind listKind() const override;
};

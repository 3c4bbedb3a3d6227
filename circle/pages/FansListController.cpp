/*
 * Supplies the fans kind that the shared follow-list page loads.
 */
#include "circle/pages/FansListController.h"

FollowList::Kind FansListController::listKind() const
{
    return FollowList::Kind::Fans;
}

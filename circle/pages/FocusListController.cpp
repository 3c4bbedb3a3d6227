/*
 * Supplies the follows kind, so the shared page loads whom the user follows.
 */
#include "circle/pages/FocusListController.h"

FollowList::Kind FocusListController::listKind() const
{
    return FollowList::Kind::Follows;
}

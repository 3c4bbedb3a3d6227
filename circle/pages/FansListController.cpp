#include "circle/pages/FansListController.h"

#include "circle/RelationRequests.h"

HttpRequest FansListController::listRequest() const
{
    return RelationRequests::getFollowList(userID());
}

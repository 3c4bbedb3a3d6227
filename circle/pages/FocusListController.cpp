#include "circle/pages/FocusListController.h"

#include "circle/RelationRequests.h"

HttpRequest FocusListController::listRequest() const
{
    return RelationRequests::getToList(userID());
}

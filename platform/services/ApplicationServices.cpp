#include "platform/services/ApplicationServices.h"

#include "platform/core/SharedService.h"

ApplicationServices &ApplicationServices::shared()
{
    return SharedService<ApplicationServices, DesktopApplicationServices>::instance();
}

void ApplicationServices::setShared(std::unique_ptr<ApplicationServices> services)
{
    SharedService<ApplicationServices, DesktopApplicationServices>::replace(std::move(services));
}

#pragma once

class PageRoutes;

// The app's page routes: which page each name in PageRouteNames makes. The
// shell knows every subsystem's pages, so it fills the routes at start-up
// for the pages that open each other across subsystems.
class PageRouteTable
{
public:
    static void fill(PageRoutes &routes);
};

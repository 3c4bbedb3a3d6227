#pragma once

class ServiceHostSim;

// The web pages of the simulated host and the feedback box: the product
// help ("web/h5-help.jsp?devicetype=CODE") and the shop ("web/h5-index.jsp")
// of the web site, the chat-service access page of a device
// ("wx.do?method=qr&mac=MAC"), and "feedback.do" "submit", which keeps each
// user's texts in ServiceHostState::feedback.
class SimWebEndpoints
{
public:
    static void install(ServiceHostSim &host);
};

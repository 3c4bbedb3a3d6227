#pragma once

class ServiceHostSim;

// The upload endpoints of the simulated host: the three upload-token
// requests, the cloud storage's form upload (which checks the token and the
// CRC-32 and answers as the service's callback would), and the two
// multipart picture uploads of the service host.
class SimUploadEndpoints
{
public:
    static void install(ServiceHostSim &host);
};

#pragma once

#include <QString>

class SimRequest;

// One printable line for a request that reached the simulated host: the
// verb, the target with the values of secret parameters (passwords, phone
// codes, tokens) masked, and the body's size. The body itself is left out.
class SimRequestLine
{
public:
    static QString describe(const SimRequest &request);
};

#pragma once

#include <QByteArray>

// Small PNG avatars for the simulated population: a coloured disc on white,
// its colour chosen by the index. Written by hand (stored deflate blocks) so
// the host needs no image library.
class SimAvatar
{
public:
    static constexpr int kSize = 48;
    static QByteArray png(int index);
};

#pragma once

#include <QString>

// One picture handed to the photo browser; the grids fill only the original.
struct DSPhoto
{
    QString thumbnail_pic;
    QString bmiddle_pic;
    QString original_pic;
};

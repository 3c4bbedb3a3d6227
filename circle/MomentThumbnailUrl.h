#pragma once

#include <QString>

// The address of a moment picture's thumbnail: the picture's URL with the
// storage service's image query for a 150 × 150 crop at quality 100.
class MomentThumbnailUrl
{
public:
    static constexpr char kImageQuery[] = "imageView2/1/w/150/h/150/q/100";

    static QString forPicture(const QString &pictureUrl);
};

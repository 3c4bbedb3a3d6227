#pragma once

#include <QString>

// One cached moment of the social circle's feed; `create_time` is when it was
// posted, in milliseconds since 1970.
struct Moment
{
    qint64 moments_id = 0;
    qint64 qz_user_id = 0;
    QString text_content;
    qint64 create_time = 0;
    QString nick_name;
    QString header_image_url;
    qint64 level_up = 0;
    qint64 comment_count = 0;
    qint64 like_count = 0;
    bool liked = false;

    bool operator==(const Moment &) const = default;
};

#pragma once

#include <QVariantList>

#include <optional>

// The profile shown on a user's home page, from the user-information
// reply. The profile editor reads only the album: the reply's "album"
// entries as they arrived ("PicUrl", "AlbumId"), absent without one.
struct PersonInfoData
{
    std::optional<QVariantList> albumArr;
};

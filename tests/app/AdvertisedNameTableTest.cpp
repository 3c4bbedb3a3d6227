/*
 * Checks how a band's advertised name maps to its list row (title and icon), its model string, and
 * whether it binds through the key-press family. Names match exactly and are case sensitive:
 * "PaceLet" and "Pacelet" differ, and "q7r" and "Pacelet-lite" match nothing. A name that matches
 * nothing gets an empty title and icon and the model "unknow". "Pacelet" shows that a name can
 * have a model without a row. An empty name and a null QString both give "unknow".
 */
#include "app/AdvertisedNameTable.h"

#include <gtest/gtest.h>

TEST(SearchAndBindNames, RowModelAndBindPathOfEachAdvertisedName)
{
    const struct
    {
        const char *name;
        const char *title;
        const char *icon;
        const char *model;
        // In this table only Q7, Q7R and Q7R2 bind through the key-press family.
        bool keyPress;
    } cases[] = {
        {"Pacelet", "", "", "VT2", false},
        {"PaceLet", "迅鹿智能设备", "icon_default_100x38", "unknow", false},
        {"Pacelet-Lite", "迅鹿智能手环", "icon_band_100x38", "VR2", false},
        {"Q3", "迅鹿智能手环", "icon_band_100x38", "VR2", false},
        {"Pacelet-Lite2", "迅鹿智能手环", "icon_band_100x38", "VR7", false},
        {"Q3R", "迅鹿智能手环", "icon_band_100x38", "VR7", false},
        {"PaceLet-Value", "迅鹿智能手表", "icon_watch_100x38", "VT4", false},
        {"Q6", "迅鹿智能手表", "icon_watch_100x38", "VT4", false},
        {"Q", "小Q智能运动鞋", "icon_shoes_100x38", "unknow", false},
        {"Q5", "小Q智能运动鞋", "icon_shoes_100x38", "VR0", false},
        {"PaceLet-Lite3", "小Q智能运动鞋", "icon_shoes_100x38", "VR0", false},
        {"Q7", "迅鹿嗒嗒手环", "icon_band_100x38", "VT9", true},
        {"Q7R", "迅鹿嗒嗒手环", "icon_band_100x38", "VT9", true},
        {"Q7R2", "迅鹿嗒嗒手环", "icon_band_100x38", "VTA", true},
        {"q7r", "", "", "unknow", false},
        {"Pacelet-lite", "", "", "unknow", false},
        {"", "", "", "unknow", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const AdvertisedNameTable::Row row = AdvertisedNameTable::row(name);
        EXPECT_EQ(row.title, QString::fromUtf8(c.title));
        EXPECT_EQ(row.icon, QString::fromUtf8(c.icon));
        EXPECT_EQ(AdvertisedNameTable::deviceNameModel(name), QString::fromUtf8(c.model));
        EXPECT_EQ(AdvertisedNameTable::isKeyPressBindFamily(name), c.keyPress);
    }
    EXPECT_EQ(AdvertisedNameTable::deviceNameModel(QString()), QStringLiteral("unknow"));
}

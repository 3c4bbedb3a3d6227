#pragma once

#include "circle/WFMessageBody.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// The moment record of the moments replies ("moments" of getmoments,
// getownmoments and getmomentdetail). The like and comment counts are the
// lengths of the "like" and "comment" arrays; missing keys read empty.
class MomentRecord
{
public:
    static WFMessageBody toMessageBody(const QJsonObject &record);
    // Every element of a "moments" array in reply order; an element that is
    // no object is skipped.
    static QList<WFMessageBody> toMessageBodies(const QJsonArray &moments);
};

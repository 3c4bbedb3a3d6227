#pragma once

#include "watchlink/WatchResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Data packet type 1: the wearable's firmware version and model code.
// [2..3] firmwareVersion (signed), [4..6] the model code, three ASCII letters.
struct VersionReport
{
    static constexpr qsizetype Size = 7;

    qint16 firmwareVersion = 0;
    QByteArray modelBytes; // the three bytes as sent
    // The model code ("VT9") as UTF-8 text; empty when the three bytes are
    // not valid UTF-8, so a garbled code never matches a stored model.
    QString modelCode;

    static WatchResult<VersionReport> parse(QByteArrayView packet);
};

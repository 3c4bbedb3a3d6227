#pragma once

#include "cardclient/FMData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Plain conversions and texts shared by the transit pages.
namespace TransitCardTools {

// The card may hold no more than this, in yuan (equal is allowed): the pass
// over earlier orders, the new top-up and the record page's loads keep to it.
inline constexpr double TransitCardBalanceLimit = 1000;

// Each byte as two lower-case hexadecimal digits; empty data gives "".
QString dataTohexString(const QByteArray &data);
QString dataTohexString(const FMData &data);
// Pairs of "0"-"9"/"A"-"F" (upper case only) to bytes, high digit first.
// Odd length or any other character: none. Empty text: empty data.
std::optional<QByteArray> stringToByteData(const QString &text);

FMData toFMData(const QByteArray &bytes);
QByteArray toBytes(const FMData &data);

// The card's balance in yuan as the pages keep it: fen / 100 in single precision.
float yuanOf(int64_t fen);
// "%0.2f元" of a balance in yuan.
QString balanceText(float yuan);

// A log or message text of the app with its printf-style fields (%ld, %d,
// %@, %f) filled in order from `args`; a "%" followed by anything else stays
// as it is written.
QString fill(const QString &format, const QStringList &args = {});

} // namespace TransitCardTools

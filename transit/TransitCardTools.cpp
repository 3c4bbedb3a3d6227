/*
 * Converts between bytes, the card client's FMData and hex text, turns fen into a yuan balance and
 * its text, and fills printf-style fields of message texts. Each function stands alone and keeps
 * no state.
 */
#include "transit/TransitCardTools.h"

namespace TransitCardTools {

QString dataTohexString(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex());
}

// Goes through toBytes, so the FMData's bytes are copied into a QByteArray first.
QString dataTohexString(const FMData &data)
{
    return dataTohexString(toBytes(data));
}

std::optional<QByteArray> stringToByteData(const QString &text)
{
    // An odd length fails before any digit is read; empty text skips the loop and gives empty
    // bytes.
    if (text.size() % 2 != 0)
        return std::nullopt;
    auto digit = [](QChar c) -> int {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return c.unicode() - '0';
        if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            return c.unicode() - 'A' + 10;
        return -1;
    };
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For example "3A" gives high 3 and low 10, so the byte 0x3A.
        bytes.append(char(high << 4 | low));
    }
    return bytes;
}

FMData toFMData(const QByteArray &bytes)
{
    return FMData(bytes.begin(), bytes.end());
}

QByteArray toBytes(const FMData &data)
{
    return QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
}

float yuanOf(int64_t fen)
{
    // For example 1234 fen gives 12.34 yuan, held in single precision.
    return float(fen) / 100.0f;
}

QString balanceText(float yuan)
{
    return QString::asprintf("%0.2f", double(yuan)) + QStringLiteral("元");
}

QString fill(const QString &format, const QStringList &args)
{
    static const QStringList fields = {QStringLiteral("%ld"), QStringLiteral("%d"), QStringLiteral("%@"),
                                       QStringLiteral("%f")};
    QString out;
    qsizetype next = 0;
    // For example "%d of %@" with args "3" and "x" gives "3 of x". Once the args run out, each
    // later "%" is copied as written, and any extra args go unused.
    for (qsizetype i = 0; i < format.size();) {
        bool filled = false;
        if (format[i] == QLatin1Char('%') && next < args.size()) {
            for (const QString &field : fields) {
                if (format.mid(i, field.size()) == field) {
                    out += args[next++];
                    i += field.size();
                    filled = true;
                    break;
                }
            }
        }
        if (!filled)
            out += format[i++];
    }
    return out;
}

} // namespace TransitCardTools

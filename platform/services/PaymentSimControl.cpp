/*
 * Tells the simulated card platform that a pay order is paid. The address comes from the
 * payment.simControl setting, one TCP line "paid <number>" is sent, and the first line back
 * decides. "ok" gives true; any other answer, an error or 5 s of silence gives false.
 */
#include "platform/services/PaymentSimControl.h"

#include "platform/core/Configuration.h"
#include "platform/net/NetworkModule.h"
#include "platform/net/StreamSocket.h"

#include <QTimer>

namespace {

constexpr int kAnswerTimeoutMs = 5000;

} // namespace

QString PaymentSimControl::address()
{
    return Configuration::value(QStringLiteral("payment.simControl"));
}

void PaymentSimControl::markPaid(const QString &transactionNumber, QObject *context, std::function<void(bool)> done)
{
    const QString where = address();
    const qsizetype colon = where.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const quint16 port = colon > 0 ? where.mid(colon + 1).toUShort(&portOk) : 0;
    // A number that could break the line protocol is not sent; only ASCII
    // letters and digits survive the line's Latin-1 as they are.
    const bool plainNumber = !transactionNumber.isEmpty()
        && std::all_of(transactionNumber.begin(), transactionNumber.end(),
                       [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
    if (!portOk || !plainNumber) {
        // Even a refusal is reported through the event loop, after markPaid has returned.
        QTimer::singleShot(0, context, [done] { done(false); });
        return;
    }
    StreamSocket *socket = NetworkModule::shared().backend().makeTcpSocket(where.left(colon), port, context);
    auto finished = std::make_shared<bool>(false);
    // Whichever comes first of the answer, an error or the timeout wins; the shared flag turns
    // later calls into no-ops.
    auto finish = [socket, done, finished](bool paid) {
        if (*finished)
            return;
        *finished = true;
        socket->abort();
        socket->deleteLater();
        done(paid);
    };
    QObject::connect(socket, &StreamSocket::connected, socket, [socket, transactionNumber] {
        socket->write("paid " + transactionNumber.toLatin1() + "\n");
    });
    QObject::connect(socket, &StreamSocket::readyRead, socket, [socket, finish] {
        // A partial line waits for more data to arrive.
        if (socket->canReadLine())
            finish(socket->readLine().trimmed() == "ok");
    });
    QObject::connect(socket, &StreamSocket::errorOccurred, socket, [finish] { finish(false); });
    QTimer::singleShot(kAnswerTimeoutMs, socket, [finish] { finish(false); });
    socket->open();
}

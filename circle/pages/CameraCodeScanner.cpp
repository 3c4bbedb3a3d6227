/*
 * Presents a camera reader over the host and turns its three signals into one completion call,
 * each made only after the reader's dismissal finishes. Choosing the album hands the same
 * completion to a photo scan on the host if the host still exists; otherwise it reports Cancelled.
 */
#include "circle/pages/CameraCodeScanner.h"

#include "circle/pages/CameraReaderController.h"
#include "circle/pages/PhotoCodeScanner.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

void CameraCodeScanner::scan(ViewController *host, Completion done)
{
    auto *reader = new CameraReaderController;
    // A guarded pointer, since the host may be gone by the time the reader is dismissed.
    QPointer<ViewController> owner = host;
    QObject::connect(reader, &CameraReaderController::decoded, reader, [reader, done](const QString &text) {
        reader->dismissViewController(true, [done, text] { done(Outcome::Decoded, text); });
    });
    QObject::connect(reader, &CameraReaderController::cancelled, reader, [reader, done] {
        reader->dismissViewController(true, [done] { done(Outcome::Cancelled, QString()); });
    });
    QObject::connect(reader, &CameraReaderController::albumChosen, reader, [reader, owner, done] {
        reader->dismissViewController(true, [owner, done] {
            if (owner)
                PhotoCodeScanner().scan(owner, done);
            else
                done(Outcome::Cancelled, QString());
        });
    });
    host->presentViewController(reader, true);
}

/*
 * Answers each pick with the held images, named injected-0, injected-1 and so on, after recording
 * the request's options.
 */
#include "platform/ui/InjectedPhotoPicker.h"

#include <QMetaObject>

InjectedPhotoPicker::InjectedPhotoPicker(QList<QImage> images)
    : m_images(std::move(images))
{
}

void InjectedPhotoPicker::pickPhotos(QWidget *, const Options &options, Completion done)
{
    m_requests.append(options);
    QList<PhotoAsset> chosen;
    for (int i = 0; i < m_images.size(); ++i)
        chosen.append(PhotoAsset{QStringLiteral("injected-%1").arg(i), m_images.at(i)});
    const Finished finished = finish(chosen, options, longestSideFor(options));
    // Queued on m_context, so the answer comes on a later turn of the event loop, not inside
    // pickPhotos; it is dropped if the picker goes first.
    QMetaObject::invokeMethod(&m_context, [options, finished, done] { answer(options, finished, done); },
                              Qt::QueuedConnection);
}

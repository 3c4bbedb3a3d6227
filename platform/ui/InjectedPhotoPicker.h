#pragma once

#include "platform/ui/PhotoPicker.h"

#include <QObject>

// A picker for tests: it answers every request with the photos it was given
// (none means the user cancelled), on the next turn of the event loop, and
// keeps the options of each request.
class InjectedPhotoPicker : public PhotoPicker
{
public:
    explicit InjectedPhotoPicker(QList<QImage> images = {});

    void setImages(QList<QImage> images) { m_images = std::move(images); }
    QList<Options> requests() const { return m_requests; }

    bool isSourceTypeAvailable(SourceType) const override { return true; }
    void pickPhotos(QWidget *presenter, const Options &options, Completion done) override;

private:
    QList<QImage> m_images;
    QList<Options> m_requests;
    QObject m_context;
};

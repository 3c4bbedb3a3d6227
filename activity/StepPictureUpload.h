#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

// Attaches a picture to one walking or running segment: the segment (its
// start and the bound device's MAC) is named when the user touches the
// row's photo button; the chosen picture is written to
// Documents/paceletCellImg.jpg half a second later and uploaded to
// "StepPicUpload.action.do"; the host's address for it is recorded in the
// store against that segment, and the temporary file removed.
//
// Each upload carries the segment it was sent for, so a touch on another row
// while one is in flight changes nothing of it. Without a segment (the touch
// found no row) a picture is not sent.
class StepPictureUpload : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSaveDelayMs = 500;
    static inline const QString kFileName = QStringLiteral("paceletCellImg.jpg");
    static inline const QString kPath = QStringLiteral("StepPicUpload.action.do");

    struct Segment
    {
        qint64 startTime = 0;
        QString deviceMac;
    };

    explicit StepPictureUpload(QObject *parent = nullptr);

    // The segment the next picture belongs to; clearSegment() when the touch
    // found none.
    void setSegment(const Segment &segment)
    {
        m_segment = segment;
        m_hasSegment = true;
    }
    void clearSegment() { m_hasSegment = false; }
    bool hasSegment() const { return m_hasSegment; }

    // The picker's picture: saved and sent kSaveDelayMs later.
    void pictureChosen(const QImage &image);
    // Writes the temporary file (replacing an earlier one) and sends it for
    // the segment; both off the GUI thread.
    void saveImage(const QImage &image, const Segment &segment);
    static QString temporaryPath();

signals:
    // The host confirmed the picture and the store holds its address.
    void recorded(qint64 startTime, const QString &deviceMac, const QString &picUrl);
    // No reply, or one that confirmed no picture: nothing changed.
    void notRecorded(qint64 startTime);

private:
    // Sends the picture, read from the temporary file at `path`; `self` may
    // be gone.
    static void uploadImageWithImage(QPointer<StepPictureUpload> self, const QByteArray &picture, const QString &path,
                                     const Segment &segment);

    Segment m_segment;
    bool m_hasSegment = false;
};

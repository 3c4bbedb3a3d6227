#pragma once

#include "circle/PublishMomentFlow.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/ViewController.h"

#include <QPointF>
#include <QPointer>

#include <optional>

class DSComposePhotosView;
class DSComposeToolbar;
class DSTextView;
class QVariantAnimation;

// "个人动态": a new moment of at most 300 units of text and up to six photos
// from the photo picker (or the one picture set with setImagePath, the Home
// page's snapshot). A photo still being prepared shows as a pending tile, and
// "发布" waits for it. "发布" checks the network, then hands text and photos to
// a PublishMomentFlow: while the host has the new moment a HUD says so and
// holds every touch back; the page returns to the navigation root once the
// moment exists, and stays with its text and photos when it was refused, the
// host could not be reached, or the result is unknown (no reply in the
// request's time, a connection that closed, a server error: the HUD says it
// is not known whether it was published, and the next "发布" of the same
// text and photos, here or on a page opened again, lets the flow look for the moment
// before it makes one).
// The toolbar rides on the soft keyboard; a drag on the text ends editing.
class PublishDynamicViewController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString kPublishingText = QStringLiteral("正在发布...");

    explicit PublishDynamicViewController(QWidget *parent = nullptr);

    // A picture file that becomes the only photo; set before the view loads.
    void setImagePath(const QString &path) { m_imagePath = path; }
    QString imagePath() const { return m_imagePath; }

    DSTextView *textView() const { return m_textView; }
    DSComposePhotosView *photosView() const { return m_photosView; }
    DSComposeToolbar *toolbar() const { return m_toolbar; }

    void handleNavigaionPublish();
    void openAlbum();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cutomNavigation();
    void setupTextView();
    void setupToolbar();
    void setupPhotosView();
    void textChanged();
    // The pick's answer: the photos replace the pending tiles, and a publish
    // waiting for them goes on unless the pick left out a photo (`complete`
    // false).
    void photosReady(const QList<PhotoAsset> &chosen, bool complete);
    // Moves the toolbar to stand `lift` points above the screen's bottom.
    void slideToolbar(int lift, int ms);
    void publishFailed(const WriteOutcome &failure);

    QString m_imagePath;
    DSTextView *m_textView = nullptr;
    DSComposePhotosView *m_photosView = nullptr;
    DSComposeToolbar *m_toolbar = nullptr;
    bool m_publishing = false;
    // "发布" was tapped while photos were still being prepared.
    bool m_waitingForPhotos = false;
    QPointer<QVariantAnimation> m_toolbarSlide;
    QPointF m_textPressPoint;
};

#pragma once

#include <QPointer>
#include <QWidget>

class ViewController;

// A drop-down over the whole window: a clear layer holding the content
// controller's view in a picture frame ("ImageBG") that hangs centred below
// an anchor. A touch anywhere outside the content closes it. It frees itself,
// and its content controller with it, once dismissed.
class DropdownMenuView : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kFrameImage = QStringLiteral("ImageBG");
    static constexpr QPoint kContentOrigin{7, 13};
    static constexpr int kExtraWidth = 7;
    static constexpr int kExtraHeight = 9;

    explicit DropdownMenuView(QWidget *parent = nullptr);

    // Puts the controller's view (sized already) into the frame, which grows
    // around it.
    void setContentController(ViewController *controller);
    ViewController *contentController() const { return m_contentController; }
    QWidget *containerView() const { return m_containerView; }

    // Covers `anchor`'s window and hangs the frame below the anchor.
    void showFrom(QWidget *anchor);
    void dismiss();

signals:
    void dropdownMenuDidShow(DropdownMenuView *menu);
    void dropdownMenuDidDismiss(DropdownMenuView *menu);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *m_containerView = nullptr;
    QPointer<ViewController> m_contentController;
    bool m_dismissed = false;
};

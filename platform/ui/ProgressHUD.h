#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class Timer;

// The progress display over the whole window: a rounded box in the middle
// with an activity indicator, a progress ring, a success or an error mark,
// and a status text. There is one per window: every call replaces what the
// last one showed, whichever page made it, except that a success or error
// mark stays its time: dismissing does not take it down early, and a later
// mark waits for it (and for a toast still up). The others stay until
// replaced or dismissed, or until the page that showed them goes: they belong
// to the page in front when they were shown. By default touches pass through
// to the page; a call may ask to hold them back instead.
// The firmware's progress ring and the mark that ends it leave a page's
// waiting sign readable: the sign stands beside them, and takes the centre
// again once they have gone. Open alerts and sheets stay over the HUD.
class ProgressHUD : public QWidget
{
    Q_OBJECT
public:
    enum Mode { Activity, Progress, Success, Error, Text };
    enum MaskType { PassThrough, Blocking };

    // The look shared by every HUD of the process.
    struct Appearance
    {
        QColor statusColor;
        QFont statusFont;
        QColor activityColor;         // the spinning indicator
        QColor circleForegroundColor; // the progress ring's arc
        QColor circleBackgroundColor; // the ring's track
        QColor circleFillColor;       // inside the ring
        QColor backgroundColor;       // the box
        QColor backgroundTintColor;   // laid over the box's edge
        QColor successColor;
        QColor errorColor;
        qreal circleSize;
        qreal lineWidth;
    };
    static Appearance &appearance();
    static void resetAppearance();

    static constexpr int kFadeMs = 150;
    static constexpr qreal kMaxStatusWidth = 200;

    static void showWithStatus(const QString &status = QString(), MaskType mask = PassThrough);
    static void showProgress(float progress, const QString &status = QString(), MaskType mask = PassThrough);
    static void showSuccessWithStatus(const QString &status = QString(), MaskType mask = PassThrough);
    static void showErrorWithStatus(const QString &status = QString(), MaskType mask = PassThrough);
    // A status text alone, without a mark or indicator; it stays.
    static void showText(const QString &status, MaskType mask = PassThrough);
    // A page's own dismiss: while a progress ring or its end shows, it takes
    // only the page's sign beside it.
    static void dismiss();
    static void dismissWithDelay(int ms);
    // Dismisses the page's sign that reads `status`, in the centre or beside
    // the ring; whatever else shows stays.
    static void dismissSign(const QString &status);
    // The progress ring ends without a mark: a page's sign beside it takes the centre.
    static void dismissProgress();
    // The mark (Success or Error) that ends the progress ring: a page's sign
    // stays beside it, and takes the centre again once the mark has gone.
    static void showProgressEnd(Mode mark, const QString &status);

    // The key window's HUD while it shows, else null.
    static ProgressHUD *current();
    static ProgressHUD *forWindow(QWidget *window);
    // How long success and error stay: longer for longer texts, 2 to 5 s.
    static int displayDurationMs(const QString &status);

    Mode mode() const { return m_mode; }
    QString status() const { return m_status; }
    float progress() const { return m_progress; }
    bool isBlockingTouches() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }
    bool isDismissing() const { return m_dismissing; }
    // The box in the window's coordinates.
    QRectF boxRect() const;
    // The page's waiting sign standing beside the ring or its end: its text
    // and its box in the window's coordinates; empty when there is none.
    QString signStatus() const;
    QRectF signRect() const;
    // Where the status texts are drawn (the box's and the sign's beside it),
    // in the window's coordinates; null when it shows no text.
    QRectF textArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A page's lasting state, kept while the ring takes the centre.
    struct Sign
    {
        Mode mode = Activity;
        QString status;
        MaskType mask = PassThrough;
        QPointer<QWidget> owner;
    };

    explicit ProgressHUD(QWidget *window);
    static ProgressHUD *present(Mode mode, const QString &status, float progress, MaskType mask,
                                bool endsProgress = false);
    static void presentMark(Mode mode, const QString &status, MaskType mask, bool endsProgress = false);
    // Whether what shows now lets a page's sign stand beside it.
    bool takesSignBeside() const;
    bool showsLastingSign() const;
    bool signShown() const { return m_sign && takesSignBeside(); }
    void keepSign(const Sign &sign);
    void dropSign();
    // The kept sign takes the centre again, or the HUD goes.
    void restoreSignOrFade();
    QSizeF boxSize(Mode mode, const QString &status) const;
    QRectF placed(const QSizeF &size, qreal top) const;
    // Where a box's status text is drawn; null without one.
    static QRectF statusRect(const QRectF &box, Mode mode, const QString &status);
    // Toasts over the HUD stand clear of its text, wherever it now is.
    void placeToasts();
    void paintBox(QPainter &painter, const QRectF &box, Mode mode, const QString &status, float progress) const;
    void keepPopupsOver();
    void applyMask();
    bool showsMark() const { return (m_mode == Success || m_mode == Error) && isVisible() && !m_dismissing; }
    void setOwner(QWidget *page);
    void ownerGone();
    void showMode(Mode mode, const QString &status, float progress, MaskType mask);
    void fadeTo(qreal opacity, bool dismissing);
    void startSpinner();
    void hideNow();

    Mode m_mode = Activity;
    QString m_status;
    float m_progress = 0;
    qreal m_opacity = 0;
    qreal m_spin = 0;
    bool m_dismissing = false;
    QPointer<QVariantAnimation> m_fade;
    QPointer<QVariantAnimation> m_spinner;
    Timer *m_dismissTimer;
    QPointer<QWidget> m_owner;
    MaskType m_mask = PassThrough;
    // The mark that shows ends the progress ring.
    bool m_markEndsProgress = false;
    std::optional<Sign> m_sign;
    // The watches on the owner's and the sign's page going.
    QMetaObject::Connection m_ownerGone;
    QMetaObject::Connection m_signOwnerGone;
};

#pragma once

#include <QObject>
#include <QRectF>

#include <memory>

class Timer;

// The soft keyboard as the pages see it: its frame, and the phone's four
// moments around it (will show with the keyboard's height and animation
// time, did show, will hide, did hide), derived from the frame changes the
// platform reports. The app's form reads the input method
// (QInputMethod::keyboardRectangle and its change signal); tests put in one
// that they show and hide themselves.
class SoftKeyboard : public QObject
{
    Q_OBJECT
public:
    // How long the keyboard slides when the platform does not say.
    static constexpr int kDefaultAnimationMs = 250;

    ~SoftKeyboard() override;

    // The keyboard's frame in window points; empty while it is hidden.
    QRectF keyboardRectangle() const { return m_rectangle; }
    bool isVisible() const { return !m_rectangle.isEmpty(); }
    // Whether the platform has a soft keyboard at all (a desktop has none,
    // so nothing moves aside for one there).
    virtual bool hasSoftKeyboard() const = 0;
    int animationMs() const { return m_animationMs; }

    static SoftKeyboard &shared();
    static void setShared(std::unique_ptr<SoftKeyboard> keyboard);

signals:
    void keyboardWillShow(qreal height, int animationMs);
    void keyboardDidShow();
    void keyboardWillHide(int animationMs);
    void keyboardDidHide();

protected:
    explicit SoftKeyboard(int animationMs = kDefaultAnimationMs);
    // The platform reported a new frame: the will-moment now, the did-moment
    // once the slide is over. A new height while shown is another will-show.
    void setKeyboardRectangle(const QRectF &rectangle);

private:
    QRectF m_rectangle;
    int m_animationMs;
    Timer *m_settled;
};

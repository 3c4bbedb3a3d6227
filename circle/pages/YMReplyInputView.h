#pragma once

#include <QFont>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QVariantAnimation;

// The comment page's input bar: a text view with a placeholder and the send
// button "发表". It grows with its text (44 points for one line, the text's
// height + 24 for more, at most 78) keeping its bottom edge, sends on the
// button or the return key (which inserts no line break) and hands the text
// to whoever listens to `YMReplyInputWithReply`; the text stays for the
// listener to clear. A transparent strip on the view above the bar ends the
// input on a tap. While the user types, the bar rides above the soft
// keyboard (SoftKeyboard): it moves up by the keyboard's height in the
// keyboard's time as editing begins and back as it ends; a desktop without a
// soft keyboard keeps the bar where it is.
class YMReplyInputView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kOneLineHeight = 44;
    static constexpr int kMaxHeight = 78;
    static constexpr int kTopGap = 8;
    static constexpr int kReturnSendDelayMs = 100;
    static constexpr int kHeightChangeMs = 100;
    // What the bar assumes until the keyboard has told its own.
    static constexpr qreal kDefaultKeyboardHeight = 216;
    static constexpr int kDefaultKeyboardAnimationMs = 400;

    // Size of `text` in `font`: on one line when `constraint` is empty, else
    // wrapped at words within it, each side rounded up to whole points.
    using TextMeasure = std::function<QSizeF(const QString &text, const QFont &font, const QSizeF &constraint)>;
    static QSizeF sizeForFont(const QString &text, const QFont &font, const QSizeF &constraint = QSizeF());

    YMReplyInputView(const QRect &frame, QWidget *aboveView, QWidget *parent = nullptr);
    ~YMReplyInputView() override;

    void setTextMeasure(TextMeasure measure) { m_measure = std::move(measure); }

    QTextEdit *textView() const { return m_textView; }
    QLabel *lblPlaceholder() const { return m_lblPlaceholder; }
    QPushButton *sendButton() const { return m_sendButton; }
    QWidget *inputBackgroundView() const { return m_inputBackgroundView; }
    QLineEdit *textViewBackgroundView() const { return m_textViewBackgroundView; }
    QWidget *tapStrip() const { return m_tapStrip; }
    int replyTag() const { return m_replyTag; }
    qreal keyboardHeight() const { return m_keyboardHeight; }
    bool autoResizeOnKeyboardVisibilityChanged() const { return m_autoResize; }
    // How far the bar stands above its place for the keyboard.
    int keyboardLift() const { return m_lift; }

    QString text() const;
    void setText(const QString &text);
    void setPlaceholder(const QString &placeholder);

    // Shows the bar and the tap strip and focuses the text view.
    void showCommentView();
    // Ends the input: the text view gives up the focus; bar and strip stay.
    void disappear();

    void adjustTextInputHeightForText(const QString &text, bool animated = false);
    void fitText() { adjustTextInputHeightForText(text(), true); }
    void sendButtonPressed();

signals:
    void YMReplyInputWithReply(const QString &reply, int appendTag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void composeView();
    void textViewDidChange();
    void updatePlaceholder();
    void layoutContent();
    void keyboardWillShow(qreal height, int animationMs);
    void keyboardWillHide(int animationMs);
    void keyboardDidShow();
    void beganEditing();
    void endedEditing();
    void liftTo(qreal lift);
    void setLift(int lift);
    void setHeightKeepingBottom(int newHeight);

    QTextEdit *m_textView = nullptr;
    QLabel *m_lblPlaceholder = nullptr;
    QPushButton *m_sendButton = nullptr;
    QWidget *m_inputBackgroundView = nullptr;
    QLineEdit *m_textViewBackgroundView = nullptr;
    QPointer<QWidget> m_tapStrip;
    TextMeasure m_measure = &YMReplyInputView::sizeForFont;
    int m_replyTag = 0;
    qreal m_keyboardHeight = kDefaultKeyboardHeight;
    int m_keyboardAnimationMs = kDefaultKeyboardAnimationMs;
    // The move flag: the bar follows the keyboard only while it is set.
    bool m_autoResize = false;
    int m_lift = 0;
    QPointer<QVariantAnimation> m_liftAnimation;
    QPointer<QVariantAnimation> m_heightAnimation;
};

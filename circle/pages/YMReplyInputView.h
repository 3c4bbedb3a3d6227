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

// The comment page's input bar: a text view with a placeholder and the send
// button "发表". It grows with its text (44 points for one line, the text's
// height + 24 for more, at most 78) keeping its bottom edge, sends on the
// button or the return key (which inserts no line break) and hands the text
// to whoever listens to `YMReplyInputWithReply`; the text stays for the
// listener to clear. A transparent strip on the view above the bar ends the
// input on a tap. On the desktop the window does not shrink for a keyboard,
// so the bar stays where it is while the user types.
class YMReplyInputView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kOneLineHeight = 44;
    static constexpr int kMaxHeight = 78;
    static constexpr int kTopGap = 8;
    static constexpr int kReturnSendDelayMs = 100;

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

    QString text() const;
    void setText(const QString &text);
    void setPlaceholder(const QString &placeholder);

    // Shows the bar and the tap strip and focuses the text view.
    void showCommentView();
    // Ends the input: the text view gives up the focus; bar and strip stay.
    void disappear();

    void adjustTextInputHeightForText(const QString &text);
    void fitText() { adjustTextInputHeightForText(text()); }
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

    QTextEdit *m_textView = nullptr;
    QLabel *m_lblPlaceholder = nullptr;
    QPushButton *m_sendButton = nullptr;
    QWidget *m_inputBackgroundView = nullptr;
    QLineEdit *m_textViewBackgroundView = nullptr;
    QPointer<QWidget> m_tapStrip;
    TextMeasure m_measure = &YMReplyInputView::sizeForFont;
    int m_replyTag = 0;
};

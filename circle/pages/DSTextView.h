#pragma once

#include <QColor>
#include <QTextEdit>

class QLabel;

// A plain-text view that shows a grey placeholder while it is empty. The
// placeholder wraps within the view (5 points in from either side, 8 from
// the top) and grows as high as its text needs; a tap focuses the view.
class DSTextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit DSTextView(QWidget *parent = nullptr);

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &color);
    QLabel *placeholderLabel() const { return m_placeholderLabel; }

    // The text and placeholder font together.
    void setTextFont(const QFont &font);
    void setText(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updatePlaceholder();
    void layoutPlaceholder();

    QString m_placeholder;
    QColor m_placeholderColor = QColor(170, 170, 170);
    QLabel *m_placeholderLabel = nullptr;
};

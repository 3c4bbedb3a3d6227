#pragma once

#include <QTextLayout>
#include <QWidget>

// A label of plain text with character formats over ranges of it (a colour
// for a name), wrapped at words within its width and drawn from the top.
// The text is never read as markup.
class AttributedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit AttributedLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    const QList<QTextLayout::FormatRange> &formats() const { return m_formats; }
    void setText(const QString &text, const QList<QTextLayout::FormatRange> &formats = {});
    void setTextColor(const QColor &color) { m_color = color; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QList<QTextLayout::FormatRange> m_formats;
    QColor m_color = Qt::black;
};

#pragma once

#include "platform/ui/Label.h"

// A label whose text is fitted to its width: whole characters on at most
// maximumLines() lines, broken where a line is full (a line break of the
// text starts a new one), the last ending in "…" when the text goes on past
// it, with any line break left on it shown as a space. text() is what shows; fullText() what was
// given. It fits the text again whenever its width or its font changes, so
// a row that narrows it (a disclosure mark, a wider screen) needs no more
// than a new frame.
class FittedLabel : public Label
{
    Q_OBJECT
public:
    explicit FittedLabel(QWidget *parent = nullptr, int maximumLines = 1);

    void setFullText(const QString &text);
    const QString &fullText() const { return m_fullText; }
    void setMaximumLines(int lines);
    int maximumLines() const { return m_maximumLines; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();

    QString m_fullText;
    int m_maximumLines;
};

#pragma once

#include "circle/EmotionToken.h"
#include "platform/ui/FittedLabel.h"

#include <QList>
#include <QStringList>

// One line of moment text fitted to its width (FittedLabel), with each
// emotion ("[em:12:]") drawn as its picture, as the feed draws it: the code
// becomes a full-width space that keeps the picture's place in the plain
// text, and the picture is painted over it. What the text says stays plain
// text.
class EmotionFittedLabel : public FittedLabel
{
    Q_OBJECT
public:
    // A full-width space: wide enough for the picture at the row's size.
    static constexpr char16_t kPlaceholder = u'\u3000';

    explicit EmotionFittedLabel(QWidget *parent = nullptr);

    // `text` as stored, emotion codes and all.
    void setEmotionText(const QString &text);
    // The numbers of the emotions drawn now (those the fitted line still
    // holds), in text order.
    QStringList shownEmotions() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // How many characters of the placed text the shown line holds before
    // any ellipsis.
    qsizetype shownLength() const;

    QString m_placed;
    QStringList m_numbers;
    QList<qsizetype> m_positions; // of the emotions in m_placed
};

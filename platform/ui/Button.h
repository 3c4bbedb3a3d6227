#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QHash>

// A phone-style system button: a title in a colour per state over an
// optional background image per state (named images, drawn at the button's
// size), optionally underlined. While held down it shows its highlighted
// image, or, without one, dims its title as a system button does.
class Button : public QAbstractButton
{
    Q_OBJECT
public:
    // Selected is a state the page sets (a chosen day, a chosen option); it
    // shows its own image and title colour when it has them. A disabled
    // button shows Disabled only when it was given an image or a colour for
    // it, else the state it would show enabled.
    enum State { Normal, Highlighted, Selected, Disabled };

    explicit Button(QWidget *parent = nullptr);

    void setTitleColor(const QColor &color, State state = Normal);
    QColor titleColor(State state = Normal) const;
    void setBackgroundImage(const QString &imageName, State state = Normal);
    QString backgroundImage(State state = Normal) const { return m_backgrounds.value(state); }
    void setUnderlined(bool underlined);
    bool isUnderlined() const { return m_underlined; }
    // The corner radius of the button's layer; it clips nothing.
    void setCornerRadius(qreal radius) { m_cornerRadius = radius; }
    qreal cornerRadius() const { return m_cornerRadius; }

    // Where the title sits (centred by default), kept `rightInset` points
    // off the right edge: a right-aligned value title.
    void setTitleAlignment(Qt::Alignment alignment, int rightInset = 0)
    {
        m_titleAlignment = alignment;
        m_titleRightInset = rightInset;
        update();
    }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    State currentState() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHash<int, QColor> m_titleColors;
    QHash<int, QString> m_backgrounds;
    bool m_underlined = false;
    qreal m_cornerRadius = 0;
    bool m_selected = false;
    Qt::Alignment m_titleAlignment = Qt::AlignCenter;
    int m_titleRightInset = 0;
};

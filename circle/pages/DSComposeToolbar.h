#pragma once

#include <QWidget>

class QPushButton;

// The publish page's bottom bar: its buttons share its width equally; a tap
// on one reports the button's tag. It has the one photo button (tag 1).
class DSComposeToolbar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPhotoButtonTag = 1;

    explicit DSComposeToolbar(QWidget *parent = nullptr);

    // A button with a normal and a highlighted image, added last.
    QPushButton *addButtonWithIcon(const QString &icon, const QString &highIcon, int tag);
    QList<QPushButton *> buttons() const { return m_buttons; }

    bool isShowEmotionButton() const { return m_showEmotionButton; }
    // Kept for the emotion button, which the bar does not make.
    void setShowEmotionButton(bool show) { m_showEmotionButton = show; }

signals:
    void didClickedButton(int tag);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPushButton *> m_buttons;
    bool m_showEmotionButton = false;
};

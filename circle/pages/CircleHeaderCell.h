#pragma once

#include "platform/ui/TableViewCell.h"

class Button;
class QLabel;
class URLImageView;

// The feed's first row: the circle's banner with the own avatar, the
// nickname and the message button. The page fills it and sets the message
// icons. The row knows when a finger is down on it, so that the page does
// not replace it under the finger (the release would be lost with it).
class CircleHeaderCell : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kHeight = 210;
    static inline const QString kDefaultName = QStringLiteral("迅鹿用户");

    explicit CircleHeaderCell(QWidget *parent = nullptr);

    URLImageView *headerImageView() const { return m_headerImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    Button *messageBtn() const { return m_messageBtn; }
    // "HasMessage" icons when there are unread notices, else "noMessage".
    void setHasMessage(bool hasMessage);
    bool isPressed() const { return m_pressed; }

signals:
    void avatarTapped();
    // The press on the row ended; its release has been seen first by no one
    // but this row.
    void pressEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    URLImageView *m_headerImageView;
    QLabel *m_nameLabel;
    Button *m_messageBtn;
    bool m_pressed = false;
};

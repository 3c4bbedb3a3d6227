#pragma once

#include <QWidget>

class QLabel;

// One entry of the grid My page: an icon over its title; a tap reports
// `tapped`.
class MyColletionViewCell : public QWidget
{
    Q_OBJECT
public:
    MyColletionViewCell(const QRect &frame, QWidget *parent = nullptr);

    QLabel *iconView() const { return m_iconView; }
    QLabel *titletLabel() const { return m_titletLabel; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_iconView;
    QLabel *m_titletLabel;
};

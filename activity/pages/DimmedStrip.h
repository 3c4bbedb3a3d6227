#pragma once

#include <QWidget>

// A black box drawn at the rows' dimmed opacity (optionally with rounded
// corners) that lets a picture show through under its texts. Labels placed
// on it take HomeRowStyle::dimmed colours so that they fade with it.
class DimmedStrip : public QWidget
{
    Q_OBJECT
public:
    explicit DimmedStrip(QWidget *parent = nullptr, qreal cornerRadius = 0);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
};

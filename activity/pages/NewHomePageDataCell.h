#pragma once

#include "activity/StepSegment.h"
#include "platform/ui/TableViewCell.h"

class QLabel;
class QPushButton;
class URLImageView;

// One walking or running segment of a Home day page: its times and kind in
// a left column, and a card with its picture (the one the user attached, else
// one of the app's backgrounds at random), duration, steps, calories and a
// strip with distance, speed and pace.
class NewHomePageDataCell : public TableViewCell
{
    Q_OBJECT
public:
    // The height the Home page gives the row, and its reuse identifier.
    static constexpr int kRowHeight = 160;
    static inline const QString kReuseIdentifier = QStringLiteral("homePageCell");

    explicit NewHomePageDataCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    URLImageView *imageViewStepType() const { return m_imageViewStepType; }
    QLabel *labelStart() const { return m_labelStart; }
    QLabel *labelEnd() const { return m_labelEnd; }
    QLabel *labelStepType() const { return m_labelStepType; }
    URLImageView *imageViewBG() const { return m_imageViewBG; }
    QLabel *labelSpendTime() const { return m_labelSpendTime; }
    // Hidden until the page shows it (on today's page only); the page acts
    // on it as on a button in a list (ListButtonAction).
    QPushButton *takePhotoBtn() const { return m_takePhotoBtn; }
    QLabel *labelSteps() const { return m_labelSteps; }
    QLabel *labelCalorie() const { return m_labelCalorie; }
    QLabel *labelDistance() const { return m_labelDistance; }
    QLabel *labelSpeed() const { return m_labelSpeed; }
    QLabel *labelMatchSpeed() const { return m_labelMatchSpeed; }
    // The shown segment's start, which names it when a picture is attached.
    qint64 startTime() const { return m_startTime; }

    // Fills every text, the kind icon, startTime and the picture. Reads the
    // Height preference and asks the store for the segment's picture.
    void configCellWithDictionary(const StepSegment &segment);

private:
    void buildTimeColumn();
    void buildCard();

    URLImageView *m_imageViewStepType = nullptr;
    QLabel *m_labelStart = nullptr;
    QLabel *m_labelEnd = nullptr;
    QLabel *m_labelStepType = nullptr;
    URLImageView *m_imageViewBG = nullptr;
    QLabel *m_labelSpendTime = nullptr;
    QPushButton *m_takePhotoBtn = nullptr;
    QLabel *m_labelSteps = nullptr;
    QLabel *m_labelCalorie = nullptr;
    QLabel *m_labelDistance = nullptr;
    QLabel *m_labelSpeed = nullptr;
    QLabel *m_labelMatchSpeed = nullptr;
    qint64 m_startTime = 0;
};

#pragma once

#include "circle/RelativeDetail.h"
#include "circle/pages/BlurredMenuPanel.h"
#include "circle/pages/MyFriendsListCell.h"
#include "platform/ui/ViewController.h"
#include "ui/ChartViewDelegate.h"
#include "ui/DateByItemView.h"

#include <QJsonObject>
#include <QPointer>

class QLabel;
class QScrollArea;

// "亲友详情": a relative's summary row, the care button and the relative's
// steps of the last 31 days and today as upright bars, the reply's last
// sample leftmost; a bar tap shows its day and steps. The bar button's menu
// renames the relative or ends the relation.
class RelativeFriendsDetailController : public ViewController, public ChartViewDelegate
{
    Q_OBJECT
public:
    static inline const QString CancelCareTitle = QStringLiteral("确定要取消关爱?");

    explicit RelativeFriendsDetailController(QWidget *parent = nullptr);

    void setDetailDic(const QJsonObject &record) { m_detailDic = record; }
    const QJsonObject &detailDic() const { return m_detailDic; }
    const QList<DaySample> &dataArr() const { return m_relativeDetail.samples(); }
    QStringList dateTexts() const { return m_dates; }
    DateByItemView *chartView() const { return m_chartView; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *stepLabel() const { return m_stepLabel; }
    MyFriendsListCell *headerView() const { return m_headerView; }
    BlurredMenuPanel *menu() const { return m_effectview; }
    QWidget *dimmingView() const { return m_fuCengView; }

    void didClickedButton(int tag) override;
    void handleNavigaionRightItem();
    void handleRemarkBtn();
    void handleCancelCareBtn();
    void handlecareHimBtn();

protected:
    void viewDidLoad() override;

private:
    void layoutSubViews();
    void createChartView();
    qint64 relativeUserId() const;

    QJsonObject m_detailDic;
    RelativeDetail m_relativeDetail;
    QStringList m_dates;
    QVariantList m_values;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_content = nullptr;
    QPointer<MyFriendsListCell> m_headerView;
    QPointer<DateByItemView> m_chartView;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_stepLabel = nullptr;
    QPointer<BlurredMenuPanel> m_effectview;
    QPointer<QWidget> m_fuCengView;
};

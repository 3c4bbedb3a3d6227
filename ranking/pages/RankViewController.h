#pragma once

#include "platform/ui/ViewController.h"

#include <QStringList>

class Button;
class QLabel;
class ProvinceRankView;
class RankHistoryFetch;
class RankView;
class TodayRankFetch;
class URLImageView;

// The Ranking tab's root page: today's place with the steps to the leader,
// the share of users beaten, the week's trend of the own daily place and
// yesterday's provinces. Built once; the week and province rows come from
// the store, and RankHistoryFetch asks the host while the store lacks them.
// The page follows the store: a day rank stored by anyone redraws the week,
// and what it asked before a sync's records reached the host (today's place
// and the week) it asks again once they have.
class RankViewController : public ViewController
{
    Q_OBJECT
public:
    explicit RankViewController(QWidget *parent = nullptr);
    ~RankViewController() override;

    QLabel *todayTips() const { return m_todayTips; }
    QLabel *juli() const { return m_juli; }
    QLabel *weekTips() const { return m_weekTips; }
    QLabel *provinceRankTip() const { return m_provinceRankTip; }
    RankView *userDayRankView() const { return m_userDayRankView; }
    ProvinceRankView *provinceRankView() const { return m_provinceRankView; }
    Button *detailButton() const { return m_detailButton; }
    // The image names the two digits of the beaten percent show.
    QString tensDigitImage() const { return m_tensImage; }
    QString onesDigitImage() const { return m_onesImage; }

    void refreshfortodaydata();
    void refreshForUserTodayRank();
    void refreshForProvinceRank();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void styleNavigationBar();
    void initprovince();
    void initSubViews();
    void layoutTodayRows(int width);
    int layoutWeekRows(int width, int chartHeight);
    void layoutProvinceRows(int top, int width, int chartHeight);
    void viewRank();
    void setDigit(URLImageView *view, QString &name, int digit);
    void stepsUploaded();

    TodayRankFetch *m_fetch = nullptr;
    RankHistoryFetch *m_history = nullptr;
    QStringList m_provincenamelist;
    RankView *m_userDayRankView = nullptr;
    ProvinceRankView *m_provinceRankView = nullptr;
    QLabel *m_provinceRankTip = nullptr;
    QLabel *m_todayTips = nullptr;
    QLabel *m_weekTips = nullptr;
    QLabel *m_juli = nullptr;
    URLImageView *m_rankNum1 = nullptr;
    URLImageView *m_rankNum2 = nullptr;
    Button *m_detailButton = nullptr;
    QString m_tensImage;
    QString m_onesImage;
};

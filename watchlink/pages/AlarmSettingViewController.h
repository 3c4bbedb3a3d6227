#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "watchlink/BleCentral.h"

#include <QPointer>
#include <QStringList>

class Timer;

// "闹钟设置": reads the wearable's alarms over the link (reason ReadAlarms)
// and lists five rows, "闹钟一" to "闹钟五", each with the time and repeat
// days of the alarm at its position. A row opens the editor for its alarm;
// rows without an alarm the wearable sent show "--:--" and no days and open
// nothing. A sync running on the link keeps it: the read waits behind it
// (its HUD stays) and starts when the sync is over; only a card operation, or
// a wait past its limit, refuses it. The link stays open for the editor;
// " 返回 " drops it and returns to the root page of the stack. A read that
// brings no list within
// kReadTimeoutMs ends: the search stops, the link drops and an error HUD
// says so, so the page never waits for an answer that cannot come.
class AlarmSettingViewController : public ViewController, private TableView::DataSource, private TableView::Delegate
{
    Q_OBJECT
public:
    static constexpr int kRows = 5;
    static constexpr int kTableHeight = 480;
    static constexpr int kReadTimeoutMs = 15000;

    explicit AlarmSettingViewController(QWidget *parent = nullptr);

    const QStringList &alarmTitleArr() const { return m_alarmTitleArr; }
    TableView *middleTableView() const { return m_middleTableView; }
    // Whether a read has brought at least one alarm.
    bool hasData() const { return m_hasData; }
    // Runs from the read's start until the list arrives or the read times out.
    Timer *readTimer() const { return m_readTimer; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initSubViews();
    void readAlarm();
    // The link was given to the read (it starts, with its time-out) or refused.
    void linkSettled(BleCentral::Claim claim);
    void handleReadAlarm();
    void handleBlePoweredOn();
    void readTimedOut();
    void backViewController();

    int numberOfRows(TableView *, int) override { return kRows; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *, const IndexPath &) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

    QStringList m_alarmTitleArr;
    bool m_hasData = false;
    QPointer<TableView> m_middleTableView;
    Timer *m_readTimer;
};

#pragma once

#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "watchlink/ReminderCommand.h"

#include <QLabel>
#include <QPointer>

// "提醒设置": the wearable's incoming-call reminder ("手环提醒"), its alarms
// ("闹钟设置", which opens the alarm list) and raise-to-light ("抬手亮屏").
// The switches show and keep incomingDefault and ScreenLightDefault; each
// change goes to the wearable through a ReminderCommand, which outlives the
// page: a raise-to-light change waits 15 s for the link to take it and
// otherwise the command puts the earlier value back; the page shows what
// becomes of it while it is there. Turning the call reminder off asks first.
class RemainderViewController : public ViewController, private TableView::DataSource, private TableView::Delegate
{
    Q_OBJECT
public:
    static constexpr int kRows = 3;
    static constexpr int kOpenScreenTimeoutMs = ReminderCommand::kConfirmMs;
    static constexpr double kPairingToastSeconds = 4.0;

    explicit RemainderViewController(QWidget *parent = nullptr);
    ~RemainderViewController() override;

    TableView *middleTableView() const { return m_middleTableView; }
    // The switches of the rows now on screen.
    Switch *incomingSwitch() const { return m_incomingSwitch; }
    Switch *screenLightSwitch() const { return m_screenLightSwitch; }
    QLabel *reminderNote() const { return m_reminderNote; }
    QLabel *alarmNote() const { return m_alarmNote; }
    // A raise-to-light change is unconfirmed and its wait runs.
    bool awaitsScreenLight() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initSubviews();
    QLabel *addNote(const QRect &frame, const QString &text, const QString &name);
    void incomingSwitchAction(bool on);
    void alertViewClickedButtonAtIndex(int index);
    void switchScreenLightAction(bool on);
    void openScreenTimerHander();
    void handleOpenScreen();
    void handleCloseScreen();
    // Another owner's task holds the link: the change is not kept.
    void refusedByTheLink();
    // Shows what becomes of the setting just handed to its command.
    void followCommand(int reason);
    void handleBlePoweredOn();

    int numberOfRows(TableView *, int) override { return kRows; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *, int) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

    QPointer<TableView> m_middleTableView;
    QPointer<Switch> m_incomingSwitch;
    QPointer<Switch> m_screenLightSwitch;
    QPointer<QLabel> m_reminderNote;
    QPointer<QLabel> m_alarmNote;
};

#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "watchlink/BindReplyOutcome.h"
#include "watchlink/SearchedDeviceEntry.h"

#include <QJsonObject>
#include <QVariant>

#include <optional>

class QLabel;
class QPushButton;
class Timer;
class TableViewCell;

// The page on which the user finds a wearable nearby and binds it: it scans,
// lists what was found after a short wait (or takes the only device found),
// asks the service whether the device is free, binds it at once or after
// the user pressed the band's key, records the new current device and
// closes when the binding succeeded.
class SearchAndBindViewController : public ViewController, private TableView::DataSource, private TableView::Delegate
{
    Q_OBJECT
public:
    static constexpr int kSearchWaitMs = 5000;
    static constexpr int kBindTimeoutMs = 15000;

    explicit SearchAndBindViewController(QWidget *parent = nullptr);
    ~SearchAndBindViewController() override;

    // Tests shorten the waits (before the page loads).
    void setSearchWaitMs(int ms);
    void setBindTimeoutMs(int ms);

    QList<SearchedDeviceEntry> deviceList() const { return m_deviceList; }
    TableView *wbTableView() const { return m_table; }
    QLabel *labelSearching() const { return m_labelSearching; }
    QLabel *labelSearchingUp1() const { return m_labelSearchingUp1; }
    QPushButton *researchButton() const { return m_research; }
    QPushButton *stopBindButton() const { return m_stopBind; }
    int connectFlag() const { return m_connectFlag; }
    QString touchedMacAddress() const { return m_touchedMacAddress; }
    bool isBindTimerRunning() const;

    // Model code of an advertised name.
    static QString deviceNameModel(const QString &name);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *, int) override { return 0.01; }
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

    void initSubViews();
    void createActvitor();
    void searchWaitEnded();
    void bleSearched();
    void handleSearchBlePoweredOn();
    void handleSearch();
    void handleStopBind();
    void foundOnlyOneDevice();
    void choose(const SearchedDeviceEntry &entry, BindReplyOutcome::Path path);
    void checkBind(BindReplyOutcome::Path path);
    void startKeyPressBind();
    void startImmediateBind(BindReplyOutcome::Path path);
    void handleBindTimeBegan();
    void handleBandAnswer(const QString &name);
    void timerOut();
    void sendBind(BindReplyOutcome::Path path);
    void handleBindReply(BindReplyOutcome::Path path, const QJsonObject &reply);
    void beginBind();
    // A bind that does not make the chosen device current puts last_watch back.
    void bindFailed();
    void setCurrentDeviceMac(const QString &mac);

    QList<SearchedDeviceEntry> m_deviceList;
    TableView *m_table = nullptr;
    QLabel *m_labelSearching = nullptr;
    QLabel *m_labelSearchingUp1 = nullptr;
    QLabel *m_labelSearchingUp2 = nullptr;
    QPushButton *m_research = nullptr;
    QPushButton *m_stopBind = nullptr;
    Timer *m_searchWait;
    Timer *m_timer; // the bind timer
    int m_connectFlag = -1;
    QString m_touchedBle;
    QString m_touchedName;
    QString m_touchedMacAddress;
    bool m_observingScan = false;
    // last_watch as it was when the bind began: the central writes the
    // chosen device's MAC when the link comes up.
    std::optional<QVariant> m_lastWatchBefore;
};

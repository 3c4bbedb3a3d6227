#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "watchlink/BindFlow.h"
#include "watchlink/SearchedDeviceEntry.h"

class QLabel;
class QPushButton;
class TableViewCell;

// The page on which the user finds a wearable nearby and binds it. The
// search and the bind run in its BindFlow; the page shows the searching
// labels, the list of devices and the flow's HUDs, forwards taps, and closes
// when the binding succeeded.
class SearchAndBindViewController : public ViewController, private TableView::DataSource, private TableView::Delegate
{
    Q_OBJECT
public:
    static constexpr int kSearchWaitMs = BindFlow::kSearchWaitMs;
    static constexpr int kBindTimeoutMs = BindFlow::kBindTimeoutMs;

    explicit SearchAndBindViewController(QWidget *parent = nullptr);
    ~SearchAndBindViewController() override;

    // Tests shorten the waits (before the page loads).
    void setSearchWaitMs(int ms);
    void setBindTimeoutMs(int ms);

    BindFlow *bindFlow() const { return m_flow; }
    QList<SearchedDeviceEntry> deviceList() const { return m_flow->devices(); }
    TableView *wbTableView() const { return m_table; }
    QLabel *labelSearching() const { return m_labelSearching; }
    QLabel *labelSearchingUp1() const { return m_labelSearchingUp1; }
    QPushButton *researchButton() const { return m_research; }
    QPushButton *stopBindButton() const { return m_stopBind; }
    int connectFlag() const { return m_flow->connectFlag(); }
    QString touchedMacAddress() const { return m_flow->chosenMac(); }
    bool isBindTimerRunning() const { return m_flow->isBindTimerRunning(); }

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
    void searchEnded(bool tookTheOnlyDevice);
    void stateChanged(BindFlow::State state);
    void bindFailed(BindFlow::Failure failure, const QString &text);
    void bound(const QString &text);
    void handleSearch();
    void handleStopBind();

    BindFlow *m_flow;
    TableView *m_table = nullptr;
    QLabel *m_labelSearching = nullptr;
    QLabel *m_labelSearchingUp1 = nullptr;
    QLabel *m_labelSearchingUp2 = nullptr;
    QPushButton *m_research = nullptr;
    QPushButton *m_stopBind = nullptr;
};

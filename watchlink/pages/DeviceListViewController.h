#pragma once

#include "platform/ui/TableView.h"
#include "activity/UnsentStepsCheck.h"
#include "platform/ui/ViewController.h"
#include "store/Device_Data.h"
#include "ui/OMGToast.h"
#include "watchlink/CurrentDevice.h"
#include "watchlink/DeviceUnbind.h"

#include <QPointer>

#include "platform/ui/AlertView.h"

// Every device bound to the user, the current one ticked: a tap makes a
// device current, its button unbinds it, the last row opens the search page
// to bind a new one.
class DeviceListViewController : public ViewController, private TableView::DataSource, private TableView::Delegate
{
    Q_OBJECT
public:
    // What became of an unbind stays as long as the app's toast.
    static constexpr int kUnbindTextMs = int(OMGToast::kDefaultDuration * 1000);
    static inline const QString kUnbindingText = QStringLiteral("正在解绑...");
    // The row of a band whose unbind may have been taken says so.
    static inline const QString kUnknownRowText = QStringLiteral("解绑结果未知");

    explicit DeviceListViewController(QWidget *parent = nullptr);
    ~DeviceListViewController() override;

    TableView *myTableView() const { return m_table; }
    QList<Device_Data> deviceModelArr() const { return m_devices; }
    // The unbind question while it shows.
    AlertView *unbindAlert() const { return m_alert; }
    // Whether the records of the band to unbind have gone up, or are to be lost.
    UnsentStepsCheck *unsentCheck() const { return m_unsentCheck; }

    void handleUnbind(int row);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    QString titleForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

    void initTableView();
    void reload();
    void changeCurrentDeviceWithIndexPath(int row);
    void unbindAnswered(int index);
    // The application's unbinder ended the unbind of `mac`.
    void unbindReplied(const QString &mac, DeviceUnbind::Outcome outcome);

    TableView *m_table = nullptr;
    QList<Device_Data> m_devices;
    QString m_currentCellMac;
    QPointer<AlertView> m_alert;
    UnsentStepsCheck *m_unsentCheck;
    // The band the user confirmed to unbind, and the current band then.
    QString m_unbindMac;
    QString m_unbindLastWatch;
};

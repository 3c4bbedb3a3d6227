#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QVariantList>

class AlertView;
class AvatarSourceSheet;
class AvatarUpload;
#include "account/pages/EditInfoHeaderCell.h"

// "编辑资料": the avatar and the photo album over the profile's rows
// (signature, nickname, gender, region, height, weight, hobbies; the rows
// of the rating and the age are kept hidden). Rows open their editors; the
// page redraws on `changeMyInfo`. The album gains uploaded photos at its end
// and loses a photo only when the host confirms the deletion with 1.
class EditMyInfoController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    static constexpr int kMaxTappablePhotos = 6;

    explicit EditMyInfoController(QWidget *parent = nullptr);

    // The album of the user's home page: entries with "PicUrl" and "AlbumId".
    void setAlbum(const QVariantList &album) { m_picArr = album; }
    QVariantList picArr() const { return m_picArr; }
    TableView *myTableView() const { return m_tableView; }
    EditInfoHeaderCell *headercell() const { return m_headercell; }
    AvatarUpload *avatarUpload() const { return m_avatarUpload; }
    // The value text of a field row.
    static QString valueText(int row);

    void didCellClickedAtindex(int index);
    AlertView *showCustomAlertView(int index);
    void uploadAlumImageWithImage(const QImage &image);

    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    TableViewCell *headerCell();
    void openAlbumPicker();
    void deletePhoto(qint64 albumId);

    QVariantList m_picArr;
    TableView *m_tableView = nullptr;
    QPointer<EditInfoHeaderCell> m_headercell;
    AvatarUpload *m_avatarUpload = nullptr;
    AvatarSourceSheet *m_avatarSheet = nullptr;
};

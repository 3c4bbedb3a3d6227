/*
 * Shows a two-section table. Section 0 is one EditInfoHeaderCell with the avatar and album strip.
 * Section 1 holds nine field rows read from UserDefaults, two of which get zero height and hidden
 * cells. Rows push their editor pages, and a ChangeMyInfo notification reloads everything.
 * m_picArr holds the album entries: each reload builds a new header cell from it, uploads append
 * to it, and deletions that reach their callback remove from it.
 */
#include "account/pages/EditMyInfoController.h"

#include "account/AlbumPhotoDeletion.h"
#include "account/AlbumPhotoUpload.h"
#include "account/AvatarUpload.h"
#include "account/pages/AvatarSourceSheet.h"
#include "account/pages/EditHobyController.h"
#include "account/pages/EditInfoHeaderCell.h"
#include "account/pages/EditSignTextController.h"
#include "account/pages/GenderSettingViewController.h"
#include "account/pages/HeightViewController.h"
#include "account/pages/NameSettingViewController.h"
#include "account/pages/ProvinceViewController.h"
#include "account/pages/WeightViewController.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLImageView.h"
#include "service/ServiceResult.h"
#include "ui/OMGToast.h"

#include <QAbstractButton>
#include <QJsonValue>
#include <QPointer>
#include <QLabel>

namespace {

// The enum order is the row order of section 1 and also indexes kTitles. kFieldRows counts the
// rows, which is nine.
enum FieldRow { Sign, Rating, Nickname, Gender, Age, Region, Height, Weight, Hobby, kFieldRows };

const QStringList kTitles{QStringLiteral("签名"), QStringLiteral("评价"), QStringLiteral("昵称"),
                          QStringLiteral("性别"), QStringLiteral("年龄"), QStringLiteral("地区"),
                          QStringLiteral("身高"), QStringLiteral("体重"), QStringLiteral("爱好")};

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

// An album entry's id, read as the service's other integers are: a number or
// its digits; anything else is 0.
qint64 albumIdOf(const QVariant &photo)
{
    return ServiceResult::integerValue(QJsonValue::fromVariant(photo.toMap().value(QStringLiteral("AlbumId"))));
}

} // namespace

EditMyInfoController::EditMyInfoController(QWidget *parent)
    : ViewController(parent)
{
}

void EditMyInfoController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The observer reloads on the main thread. Each reload also builds a new header cell.
    NotificationCenter::defaultCenter().addMainThreadObserver(this, NotificationNames::ChangeMyInfo,
                                                              [this](const Notification &) { m_tableView->reloadData(); });
    setBackgroundColor(Qt::white);
    setTitle(QStringLiteral("编辑资料"));
    m_avatarUpload = new AvatarUpload(this);
    // m_headercell is a QPointer, so a header cell that was deleted is skipped rather than
    // touched.
    connect(m_avatarUpload, &AvatarUpload::stored, this, [this](const QImage &stored) {
        if (m_headercell)
            m_headercell->headerImageView()->setImage(QPixmap::fromImage(stored));
    });
    m_avatarSheet = new AvatarSourceSheet(this, m_avatarUpload);
    m_tableView = new TableView(QRect(0, 0, Screen::width(), Screen::height()), TableView::Plain, this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(new QWidget);
}

QString EditMyInfoController::valueText(int row)
{
    switch (row) {
    case Sign: return defaults().stringForKey(PreferenceKeys::SignText);
    case Nickname:
        // 迅鹿用户 is shown only when the key is absent. A stored empty nickname shows as empty.
        return defaults().contains(PreferenceKeys::Nickname) ? defaults().stringForKey(PreferenceKeys::Nickname)
                                                             : QStringLiteral("迅鹿用户");
    // Sex 2 shows 女. Any other stored value shows 男.
    case Gender: return defaults().integerForKey(PreferenceKeys::Sex) == 2 ? QStringLiteral("女") : QStringLiteral("男");
    case Region:
        // Both keys must exist. Otherwise the fixed text 上海 浦东 is shown.
        if (defaults().contains(PreferenceKeys::Province) && defaults().contains(PreferenceKeys::City))
            return QStringLiteral("%1 %2").arg(defaults().stringForKey(PreferenceKeys::Province),
                                               defaults().stringForKey(PreferenceKeys::City));
        return QStringLiteral("上海 浦东");
    // Height is stored in centimetres and shown in metres with two decimals. For example, 175
    // becomes "1.75 m".
    case Height: return QStringLiteral("%1 m").arg(defaults().integerForKey(PreferenceKeys::Height) / 100.0, 0, 'f', 2);
    case Weight: {
        const qint64 weight = defaults().integerForKey(PreferenceKeys::Weight);
        // A stored weight of 0 shows as 75kg, while 68 shows as 68kg.
        return QStringLiteral("%1kg").arg(weight != 0 ? weight : 75);
    }
    case Hobby: return defaults().stringForKey(PreferenceKeys::Hobby);
    default: return QString();
    }
}

int EditMyInfoController::numberOfSections(TableView *) { return 2; }

int EditMyInfoController::numberOfRows(TableView *, int section) { return section == 0 ? 1 : kFieldRows; }

qreal EditMyInfoController::heightForRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.section == 0)
        return EditInfoHeaderCell::kHeight;
    // The rating and age rows get zero height, and cellForRow hides their cells.
    if (indexPath.row == Rating || indexPath.row == Age)
        return 0;
    // The signature row is 100 points tall and every other field row 50.
    return indexPath.row == Sign ? 100 : 50;
}

// Only section 1 gets a 10-point gap above it.
qreal EditMyInfoController::heightForHeader(TableView *, int section) { return section == 0 ? 0 : 10; }

TableViewCell *EditMyInfoController::headerCell()
{
    // A new header cell is built each time the table asks, so m_headercell always points at the
    // latest one.
    auto *cell = new EditInfoHeaderCell;
    cell->onAvatarTapped = [this] { m_avatarSheet->setHeaderImage(); };
    cell->didCellClickedAtindex = [this](int index) { didCellClickedAtindex(index); };
    const QString avatar = defaults().stringForKey(PreferenceKeys::HeadImgUrl);
    if (!avatar.isEmpty())
        cell->headerImageView()->setImageWithURL(QUrl(avatar));
    QStringList addresses;
    // Only PicUrl goes to the cell. The AlbumIds stay in m_picArr at the same indices.
    for (const QVariant &entry : std::as_const(m_picArr))
        addresses << entry.toMap().value(QStringLiteral("PicUrl")).toString();
    cell->setPicArr(addresses);
    cell->reloadData();
    m_headercell = cell;
    return cell;
}

TableViewCell *EditMyInfoController::cellForRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.section == 0)
        return headerCell();
    // Field cells are built fresh each time and never reused.
    auto *cell = new TableViewCell(TableViewCell::StyleValue1);
    cell->setSelectionStyle(TableViewCell::SelectionStyleNone);
    if (indexPath.row == Rating || indexPath.row == Age) {
        cell->hide();
        return cell;
    }
    cell->setAccessoryType(TableViewCell::AccessoryDisclosureIndicator);
    cell->textLabel()->setText(kTitles.value(indexPath.row));
    cell->detailTextLabel()->setText(valueText(indexPath.row));
    // Long texts such as the signature and hobbies wrap and align left.
    if (indexPath.row == Sign || indexPath.row == Hobby) {
        cell->detailTextLabel()->setWordWrap(true);
        cell->detailTextLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return cell;
}

void EditMyInfoController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    if (indexPath.section != 1)
        return;
    switch (indexPath.row) {
    case Sign: {
        auto *page = new EditSignTextController;
        // Text editors open with the current value already filled in.
        page->setDefaultString(valueText(Sign));
        pushPage(page);
        break;
    }
    case Nickname: pushPage(new NameSettingViewController); break;
    case Gender: pushPage(new GenderSettingViewController); break;
    case Region: pushPage(new ProvinceViewController); break;
    case Height: pushPage(new HeightViewController); break;
    case Weight: pushPage(new WeightViewController); break;
    case Hobby: {
        auto *page = new EditHobyController;
        page->setDefaultString(valueText(Hobby));
        pushPage(page);
        break;
    }
    default: break; // the hidden rating and age rows
    }
}

void EditMyInfoController::didCellClickedAtindex(int index)
{
    // Taps work while the album holds six photos or fewer.
    if (m_picArr.size() > kMaxTappablePhotos)
        return;
    // The tile whose index equals the address count is the add tile. With three photos, tiles 0–2
    // are photos and tile 3 opens the picker.
    if (m_headercell && index == m_headercell->picArr().size())
        openAlbumPicker();
    else if (index >= 0 && index < m_picArr.size())
        showCustomAlertView(index);
}

AlertView *EditMyInfoController::showCustomAlertView(int index)
{
    // Button 0 is 取消, so any other button confirms the deletion.
    auto *alert = new AlertView(QStringLiteral("删除这张照片?"), QString(), QStringLiteral("取消"), {QStringLiteral("确定")});
    // The alert keeps the album id rather than the index, so it stays bound to the same photo.
    const qint64 albumId = albumIdOf(m_picArr.value(index));
    alert->setClickedHandler([this, albumId](int button) {
        // A photo without a usable id is never asked for: id 0 could name another.
        if (button != 0 && albumId > 0)
            deletePhoto(albumId);
    });
    alert->showInView(this);
    return alert;
}

void EditMyInfoController::deletePhoto(qint64 albumId)
{
    // The list changes only inside the callback passed to AlbumPhotoDeletion::send. The entry is
    // found again by id, because indices may have moved in the meantime, and only the first match
    // is removed.
    AlbumPhotoDeletion::send(albumId, this, [this, albumId] {
        for (qsizetype i = 0; i < m_picArr.size(); ++i) {
            if (albumIdOf(m_picArr.at(i)) == albumId) {
                m_picArr.removeAt(i);
                break;
            }
        }
        m_tableView->reloadData();
    });
}

void EditMyInfoController::openAlbumPicker()
{
    PhotoPicker::Options options;
    // The picker allows exactly one photo.
    options.minimumCount = 1;
    options.maximumCount = 1;
    options.notice = [](const QString &notice) { OMGToast::showWithText(notice); };
    // The QPointer skips the upload if the page is gone when the picker answers. A pick with no
    // photo or a null image does nothing.
    PhotoPicker::shared().pickPhotos(this, options, [self = QPointer<EditMyInfoController>(this)](const QList<PhotoAsset> &chosen) {
        if (self && !chosen.isEmpty() && !chosen.last().image.isNull())
            self->uploadAlumImageWithImage(chosen.last().image);
    });
}

void EditMyInfoController::uploadAlumImageWithImage(const QImage &image)
{
    ProgressHUD::showWithStatus(QStringLiteral("图片上传中..."));
    auto *upload = new AlbumPhotoUpload;
    // The flow is the context: the HUD goes when the upload ends, even when
    // the user left the page meanwhile.
    connect(upload, &AlbumPhotoUpload::ended, upload, [] { ProgressHUD::dismiss(); });
    connect(upload, &AlbumPhotoUpload::ended, this, [this, upload](AlbumPhotoUpload::State state) {
        // A token failure shows a toast. Any state other than Added then ends without changing the
        // album.
        if (state == AlbumPhotoUpload::State::TokenFailed)
            OMGToast::showWithText(QStringLiteral("上传失败"), 1.0);
        if (state != AlbumPhotoUpload::State::Added)
            return;
        OMGToast::showWithText(QStringLiteral("上传成功"), 1.0);
        const AlbumPhoto &photo = upload->photo();
        // The new entry uses the same keys as the album entries, so headerCell and albumIdOf read
        // it like the others.
        m_picArr.append(QVariantMap{{QStringLiteral("PicUrl"), photo.picUrl}, {QStringLiteral("AlbumId"), photo.albumId}});
        m_tableView->reloadData();
        // The new photo is at the end of the strip, beside the add tile.
        if (m_headercell)
            m_headercell->scrollToEnd();
    });
    // The upload starts only after both connections are made.
    upload->upload(image);
}

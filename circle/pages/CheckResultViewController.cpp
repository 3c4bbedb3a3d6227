#include "circle/pages/CheckResultViewController.h"

#include "circle/RelationRequests.h"
#include "circle/RelationService.h"
#include "circle/RelativeQrPayload.h"
#include "circle/pages/FansListCell.h"
#include "circle/pages/PeopleViews.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "ui/OMGToast.h"

#include <QLabel>

namespace {

constexpr qint64 kRequestSent = 0;
constexpr qint64 kAlreadyRelative = 8;

} // namespace

CheckResultViewController::CheckResultViewController(QWidget *parent)
    : ViewController(parent)
{
}

void CheckResultViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    getUserData();
    setTitle(QStringLiteral("检索结果"));
    setBackgroundColor(Qt::white);
    initSubViews();
}

void CheckResultViewController::getUserData()
{
    const auto scanned = RelativeQrPayload::read(m_codeString);
    if (!scanned) {
        OMGToast::showWithText(NotACardText, 1.0);
        return;
    }
    RelationService::whenAnswered(RelationRequests::userInfo(scanned->uid), this, [this](const QJsonObject &reply) {
        if (RelationService::integer(reply.value(QStringLiteral("RetCode"))) == 0)
            m_checkResultDic = reply;
        m_myTableView->reloadData();
    });
}

void CheckResultViewController::initSubViews()
{
    const int width = Screen::width();
    m_myTableView = new TableView(TableView::Plain, this);
    m_myTableView->setGeometry(0, 0, width, 200);
    m_myTableView->setScrollEnabled(false);
    m_myTableView->setRowHeight(FansListCell::kHeight);
    m_myTableView->setTableFooterView(new QWidget);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    m_addButton = PeopleViews::pictureButton(this, QRect(20, 200 + 30, width - 40, 50), QStringLiteral("添加亲友"),
                                             QStringLiteral("addFriendsBtnD_icon"), QStringLiteral("addFriendsBtnT_icon"));
    connect(m_addButton, &QAbstractButton::clicked, this, &CheckResultViewController::addFriendsBtn);
}

int CheckResultViewController::numberOfRows(TableView *, int)
{
    return m_checkResultDic ? 1 : 0;
}

TableViewCell *CheckResultViewController::cellForRow(TableView *, const IndexPath &)
{
    auto *cell = new FansListCell;
    if (!m_checkResultDic)
        return cell;
    const QJsonObject &info = *m_checkResultDic;
    cell->nameLabel()->setText(info.value(QStringLiteral("Nickname")).toString());
    cell->signTextLabel()->setText(info.value(QStringLiteral("SignText")).toString());
    PeopleViews::loadAvatar(cell->headerImageView(), info.value(QStringLiteral("HeadImgUrl")).toString());
    return cell;
}

void CheckResultViewController::addFriendsBtn()
{
    addRelativeRequest();
}

void CheckResultViewController::addRelativeRequest()
{
    const auto scanned = RelativeQrPayload::read(m_codeString);
    if (!scanned) {
        OMGToast::showWithText(NotACardText, 1.0);
        return;
    }
    RelationService::withRetCode(RelationRequests::addRelative(scanned->requestBody), this, [this](qint64 code) {
        if (code == kAlreadyRelative) {
            OMGToast::showWithText(QStringLiteral("他已经是你的亲友了"), 1.0);
        } else if (code == kRequestSent) {
            OMGToast::showWithText(QStringLiteral("添加申请已发送"), 1.0);
            if (NavigationController *nav = navigationController())
                nav->popViewControllerAnimated(true);
        }
    });
}

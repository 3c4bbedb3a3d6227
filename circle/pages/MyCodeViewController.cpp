/*
 * Shows the own relative QR card and shares it as a picture. initSubViews builds a scroll area
 * holding the card view and a share button below it. The card has a header picture, a QR code for
 * a payload of the own user ID and current time, and a caption. Sharing grabs only the card view,
 * writes it as a PNG in the documents folder, and hands its path to ShareClient.
 */
#include "circle/pages/MyCodeViewController.h"

#include "circle/QRCodeGenerator.h"
#include "circle/RelationRequests.h"
#include "circle/RelativeQrPayload.h"
#include "circle/pages/PeopleViews.h"
#include "platform/core/Clock.h"
#include "platform/core/Sandbox.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <QDir>
#include <QLabel>
#include <QSaveFile>
#include <QScrollArea>

MyCodeViewController::MyCodeViewController(QWidget *parent)
    : ViewController(parent)
{
}

void MyCodeViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(QStringLiteral("我的二维码"));
    // The card and its scroll view start below the navigation bar.
    setEdgesForExtendedLayout(EdgeNone);
    setBackgroundColor(Qt::white);
    initSubViews();
}

void MyCodeViewController::initSubViews()
{
    const int width = Screen::width();
    auto *scroll = new QScrollArea(this);
    scroll->setGeometry(0, 0, width, Screen::height());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of this 600-high content, so it needs no parent here.
    auto *content = PeopleViews::filled(nullptr, QRect(0, 0, width, 600), Qt::white);
    scroll->setWidget(content);

    // Starts at zero height and is resized once the caption's bottom is known.
    m_backView = PeopleViews::filled(content, QRect(0, 0, width, 0), Qt::white);
    const int headerHeight = width * 218 / 375;
    auto *header = new Label(m_backView);
    header->setGeometry(0, 0, width, headerHeight);
    header->setPixmap(Images::imageNamed(QStringLiteral("myFriendsHeader_img"), header->size()));

    m_codeImageView = new Label(m_backView);
    m_codeImageView->setGeometry((width - kCodeSide) / 2, headerHeight + 10, kCodeSide, kCodeSide);
    // The payload includes the current time, so each build of the page encodes a different code.
    m_payload = RelativeQrPayload::text(RelationRequests::ownUserId(), Clock::nowMs());
    m_codeImageView->setPixmap(
        QPixmap::fromImage(QRCodeGenerator::qrImageForString(QString::fromUtf8(m_payload), kCodeSide)));

    const int captionTop = m_codeImageView->geometry().bottom() + 1 + 10;
    QLabel *caption = PeopleViews::label(m_backView, QRect(0, captionTop, width, PeopleViews::lineHeight(15)), 15,
                                         Qt::lightGray, QStringLiteral("将二维码分享给你的好友,让他关注你"));
    caption->setAlignment(Qt::AlignCenter);
    // Height ends 10 px below the caption: a caption bottom of 400 gives 411, since QRect::bottom
    // is one less than top plus height.
    m_backView->resize(width, caption->geometry().bottom() + 1 + 10);

    // The button sits in the scroll content, outside the card, so the grabbed image does not
    // include it.
    m_shareButton = PeopleViews::pictureButton(content, QRect(20, m_backView->height() + 30, width - 40, 50),
                                               QStringLiteral("微信分享二维码"), QStringLiteral("addMyFriendsD_icon"),
                                               QStringLiteral("addMyFriendsT_icon"));
    connect(m_shareButton, &QAbstractButton::clicked, this, &MyCodeViewController::handleShareCodeBtn);
}

QString MyCodeViewController::sharedCardPath()
{
    // A fixed file name, so each share overwrites the previous card.
    return QDir(Sandbox::documents()).filePath(QStringLiteral("addFriendsCode.png"));
}

void MyCodeViewController::handleShareCodeBtn()
{
    const QImage card = m_backView->grab().toImage();
    QSaveFile file(sharedCardPath());
    // Any failure to open, encode or commit stops without sharing; an uncommitted QSaveFile leaves
    // the earlier file untouched.
    if (!Sandbox::openPrivateFile(file) || !card.save(&file, "PNG") || !file.commit())
        return;
    ShareContent content;
    content.text = QStringLiteral("好友分享");
    content.defaultText = QStringLiteral("测试一下");
    content.imagePath = sharedCardPath();
    content.title = QStringLiteral("迅鹿运动");
    content.url = RelationRequests::webSiteRoot();
    content.description = QStringLiteral("这是一条测试信息");
    ShareClient::shared().shareWithStatusTips(content, ShareClient::Scene::ChatFriend);
}

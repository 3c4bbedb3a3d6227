/*
 * The schedule-review page. viewDidLoad installs a custom title button in the navigation item,
 * builds the header image with the stage label over it, places the table under them, and requests
 * the initial stage. Tapping the title builds a new dropdown menu whose TitleMenuViewController
 * reports picks to selectAtIndexPath. The menu's show and dismiss signals toggle the button's
 * selected state. A pick scrolls the table to the top, sets the label and requests stage row + 1
 * through the base class.
 */
#include "ranking/pages/GameReviewViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "ranking/GameStage.h"
#include "ranking/pages/DropdownMenuView.h"
#include "ranking/pages/TitleMenuViewController.h"

namespace {

const QString kTitleBackground = QStringLiteral("gameTitleBG");
constexpr int kTitleTop = 84;
constexpr QSize kTitleSize(170, 50);
constexpr QSize kLabelSize(120, 50);

} // namespace

GameReviewViewController::GameReviewViewController(QWidget *parent)
    : GameStageListViewController(parent)
{
}

void GameReviewViewController::viewDidLoad()
{
    GameStageListViewController::viewDidLoad();
    setUpPage(QString());
    m_titleButton = titleViewWithNickname(QStringLiteral("赛程回顾"));
    navigationItem()->setTitleView(m_titleButton);
    connect(m_titleButton, &Button::clicked, this, &GameReviewViewController::titleClick);
    initSubViews();
    showStage(initialStatus());
}

Button *GameReviewViewController::titleViewWithNickname(const QString &text)
{
    auto *button = new Button;
    button->resize(130, 40);
    button->setText(text);
    button->setTitleColor(Qt::white);
    QFont font = button->font();
    font.setPixelSize(18);
    button->setFont(font);
    // The arrow sits right of the text, as the picture's insets put it.
    auto *arrow = new Label(button);
    // The arrow is 30 wide at x 100 of the 130-wide button, so it fills the button's right edge.
    arrow->setGeometry(100, 0, 30, 40);
    arrow->setPixmap(Images::imageNamed(QStringLiteral("pullIcon"), arrow->size()));
    return button;
}

void GameReviewViewController::initSubViews()
{
    const int width = Screen::width();
    auto *header = new Label(this);
    // The header is centred horizontally. For example, on a 375-wide screen it starts at (375 -
    // 170) / 2 = 102.
    header->setGeometry((width - kTitleSize.width()) / 2, kTitleTop, kTitleSize.width(), kTitleSize.height());
    header->setPixmap(Images::imageNamed(kTitleBackground, kTitleSize));
    m_gameTitleLabel = new Label(this);
    // The 120-wide label is centred on the header's centre and shares its top, so the stage name
    // sits over the background picture.
    m_gameTitleLabel->setGeometry(header->geometry().center().x() - kLabelSize.width() / 2, kTitleTop,
                                  kLabelSize.width(), kLabelSize.height());
    m_gameTitleLabel->setAlignment(Qt::AlignCenter);
    QPalette palette = m_gameTitleLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_gameTitleLabel->setPalette(palette);
    initview();
    // The table begins 10 below the header, at 84 + 50 + 10 = 144, and ends 6 above the screen's
    // bottom.
    const int top = kTitleTop + kTitleSize.height() + 10;
    tableView()->setGeometry(0, top, width, Screen::height() - top - 6);
}

void GameReviewViewController::showStage(qint32 stage)
{
    // The label is named only when the request was sent; otherwise it keeps whatever it showed
    // before.
    if (judgeTitleAndRequest(stage))
        m_gameTitleLabel->setText(GameStage::menuTitle(stage));
}

void GameReviewViewController::selectAtIndexPath(const IndexPath &indexPath, const QString &title)
{
    // The table returns to the top, so the new stage's list is not shown at the previous list's
    // scroll position.
    tableView()->setContentOffset(QPoint(0, 0));
    m_gameTitleLabel->setText(title);
    // Only rows 0 to 6 map to stages 1 to 7. Any other row still renames the label but requests
    // nothing.
    if (indexPath.row >= 0 && indexPath.row < 7)
        judgeTitleAndRequest(indexPath.row + 1);
}

void GameReviewViewController::titleClick()
{
    auto *menu = new DropdownMenuView;
    auto *titles = new TitleMenuViewController;
    titles->setDropdownMenuView(menu);
    // The menu is half the screen wide and kRows rows of 44 high.
    titles->resize(Screen::width() / 2, TitleMenuViewController::kRows * kMenuRowHeight);
    titles->loadViewIfNeeded();
    connect(titles, &TitleMenuViewController::selectAtIndexPath, this, &GameReviewViewController::selectAtIndexPath);
    connect(menu, &DropdownMenuView::dropdownMenuDidShow, this, [this] { m_titleButton->setSelected(true); });
    connect(menu, &DropdownMenuView::dropdownMenuDidDismiss, this, [this] { m_titleButton->setSelected(false); });
    menu->setContentController(titles);
    menu->showFrom(m_titleButton);
    // A finished competition has reached its final.
    titles->markStage(mGameStatus(), std::min<qint32>(m_currentStatus, GameStage::GameStageFinal));
    // m_menu is a QPointer, so menu() reads null once this menu has been deleted.
    m_menu = menu;
}

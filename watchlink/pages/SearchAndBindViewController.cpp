/*
 * Runs the search-and-bind page, with all searching, choosing and binding done by a BindFlow that
 * the page owns. The page sends the flow user actions: search on each appearance, search again,
 * choose a row, stop. It answers the flow's signals by reloading the table, swapping the headline,
 * showing or dismissing HUDs and closing itself. The table lists m_flow->devices() directly, so
 * the row count and each cell come from the flow's current list. viewDidLoad builds the views,
 * shows the waiting HUD and only then starts the search wait.
 */
#include "watchlink/pages/SearchAndBindViewController.h"

#include "app/AdvertisedNameTable.h"
#include "platform/core/Localized.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLImageView.h"
#include "ui/OMGToast.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

const QColor kPageColour = QColor::fromRgbF(0.85, 0.23, 0.1, 1);
const QString kRowIdentifier = QStringLiteral("DefaultCell");

// The value named pointSize is set as a pixel size.
QLabel *whiteLabel(QWidget *parent, int pointSize, const QString &text)
{
    auto *label = new Label(text, parent);
    QFont font = label->font();
    font.setPixelSize(pointSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QPushButton *whiteButton(QWidget *parent, const QString &title)
{
    auto *button = new QPushButton(title, parent);
    QFont font = button->font();
    font.setPixelSize(14);
    button->setFont(font);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; background: transparent; }"
                                         "QPushButton:pressed { color: rgba(255,255,255,0.5); }"));
    return button;
}

} // namespace

// The table is created in viewDidLoad, after these connections. A devicesChanged signal that
// arrives before that finds m_table null and is ignored.
SearchAndBindViewController::SearchAndBindViewController(QWidget *parent)
    : ViewController(parent)
    , m_flow(new BindFlow(this))
{
    connect(m_flow, &BindFlow::devicesChanged, this, [this] {
        if (m_table)
            m_table->reloadData();
    });
    connect(m_flow, &BindFlow::searchEnded, this, &SearchAndBindViewController::searchEnded);
    connect(m_flow, &BindFlow::stateChanged, this, &SearchAndBindViewController::stateChanged);
    connect(m_flow, &BindFlow::failed, this, &SearchAndBindViewController::bindFailed);
    connect(m_flow, &BindFlow::bound, this, &SearchAndBindViewController::bound);
}

SearchAndBindViewController::~SearchAndBindViewController() = default;

void SearchAndBindViewController::setSearchWaitMs(int ms)
{
    m_flow->setSearchWaitMs(ms);
}

void SearchAndBindViewController::setBindTimeoutMs(int ms)
{
    m_flow->setBindTimeoutMs(ms);
}

QString SearchAndBindViewController::deviceNameModel(const QString &name)
{
    return AdvertisedNameTable::deviceNameModel(name);
}

// The waiting HUD goes up before the flow starts waiting, so searchEnded always has a sign to
// dismiss.
void SearchAndBindViewController::viewDidLoad()
{
    setBackgroundColor(kPageColour);
    initSubViews();
    createActvitor();
    m_flow->startSearchWait();
}

// A new search starts on every appearance, not just the first.
void SearchAndBindViewController::viewWillAppear(bool animated)
{
    Q_UNUSED(animated)
    m_flow->search();
}

void SearchAndBindViewController::viewDidAppear(bool animated)
{
    Q_UNUSED(animated)
    // The waiting HUD was shown while the page loaded, before the window
    // placed the page over everything: bring it to the front.
    if (ProgressHUD *hud = ProgressHUD::current())
        hud->raise();
}

void SearchAndBindViewController::initSubViews()
{
    // Each y position comes from the bottom of the label above it plus 5. bottom() + 1 equals y +
    // height.
    const int width = Screen::width();
    const int height = Screen::height();
    m_labelSearching = whiteLabel(this, 25, Localized::text("searchingDevice"));
    const int headline = QFontMetrics(m_labelSearching->font()).height();
    m_labelSearching->setGeometry(0, 50, width, headline);
    m_labelSearchingUp1 = whiteLabel(this, 14, Localized::text("deviceNearPhone"));
    const int line = QFontMetrics(m_labelSearchingUp1->font()).height();
    m_labelSearchingUp1->setGeometry(0, m_labelSearching->geometry().bottom() + 1 + 5, width, line);
    m_labelSearchingUp2 = whiteLabel(this, 14, QStringLiteral("如果你知道设备序列号,可查看列表,选择设备绑定"));
    QFont underlined = m_labelSearchingUp2->font();
    underlined.setUnderline(true);
    m_labelSearchingUp2->setFont(underlined);
    m_labelSearchingUp2->setGeometry(0, m_labelSearchingUp1->geometry().bottom() + 1 + 5, width, line);
    // The second hint line stays hidden. handleSearch does not show it again, but its height still
    // sets where the table starts.
    m_labelSearchingUp2->hide();

    m_research = whiteButton(this, Localized::text("research"));
    // The two 80 px buttons and the 20 px gap between them make 180 px, centred. At width 375,
    // "research" spans 97–176 and "No_binding" 197–276.
    m_research->setGeometry((width - 180) / 2, height - 60, 80, line);
    m_stopBind = whiteButton(this, Localized::text("No_binding"));
    m_stopBind->setGeometry(m_research->geometry().right() + 1 + 20, height - 60, 80, line);
    connect(m_research, &QPushButton::clicked, this, &SearchAndBindViewController::handleSearch);
    connect(m_stopBind, &QPushButton::clicked, this, &SearchAndBindViewController::handleStopBind);

    const int top = m_labelSearchingUp2->geometry().bottom() + 1;
    // The table runs from under the second hint line to 110 px above the bottom, which leaves 50
    // px above the buttons at height - 60.
    m_table = new TableView(QRect(0, top, width, height - 60 - 50 - top), TableView::Grouped, this);
    m_table->setBackgroundColor(kPageColour);
    m_table->setSeparatorColor(QColor(255, 255, 255, 70));
    m_table->setRowHeight(56);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->hide();
}

// The status text also identifies the sign: searchEnded dismisses exactly this text.
void SearchAndBindViewController::createActvitor()
{
    ProgressHUD::showWithStatus(Localized::text("pleaseWait"));
}

// When the flow took the only device it found, the searching labels stay and the table stays
// hidden. Either way the waiting sign is dismissed.
void SearchAndBindViewController::searchEnded(bool tookTheOnlyDevice)
{
    if (!tookTheOnlyDevice) {
        m_labelSearchingUp1->hide();
        m_labelSearchingUp2->hide();
        m_labelSearching->setText(Localized::text("click_to_bind"));
        m_table->show();
    }
    // Only the page's own sign goes, in the centre or beside a firmware ring.
    ProgressHUD::dismissSign(Localized::text("pleaseWait"));
}

// This resets the page to its searching look before the HUD goes up and the flow searches again.
void SearchAndBindViewController::handleSearch()
{
    m_labelSearching->setText(Localized::text("searchingDevice"));
    m_labelSearchingUp1->setText(Localized::text("deviceNearPhone"));
    m_labelSearchingUp1->show();
    m_table->hide();
    createActvitor();
    m_flow->searchAgain();
}

// The flow stops before the page closes, so it sends no more signals during the dismissal.
void SearchAndBindViewController::handleStopBind()
{
    m_flow->stop();
    dismissViewController(true);
}

int SearchAndBindViewController::numberOfRows(TableView *, int)
{
    return int(m_flow->devices().size());
}

// Fonts, colours and alignment are set only when a cell is created. The title, icon and MAC are
// set on every call, including for reused cells.
TableViewCell *SearchAndBindViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    TableViewCell *cell = table->dequeueReusableCell(kRowIdentifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCell::StyleValue1, kRowIdentifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyleNone);
        cell->setBackgroundColor(kPageColour);
        QFont title(QStringLiteral("HelveticaNeue"));
        title.setBold(true);
        title.setPixelSize(18);
        cell->textLabel()->setFont(title);
        cell->textLabel()->setStyleSheet(QStringLiteral("color: white;"));
        QFont detail(QStringLiteral("HelveticaNeue"));
        detail.setWeight(QFont::Light);
        detail.setPixelSize(12);
        cell->detailTextLabel()->setFont(detail);
        cell->detailTextLabel()->setStyleSheet(QStringLiteral("color: white;"));
        cell->detailTextLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    const SearchedDeviceEntry entry = m_flow->devices().at(indexPath.row);
    const AdvertisedNameTable::Row row = AdvertisedNameTable::row(entry.name);
    cell->textLabel()->setText(row.title);
    // An empty icon name gives an empty pixmap, so a reused cell does not keep the previous
    // device's icon.
    cell->imageView()->setImage(row.icon.isEmpty() ? QPixmap() : Images::imageNamed(row.icon, QSize(100, 38)));
    cell->detailTextLabel()->setText(entry.mac.toUpper());
    return cell;
}

// The row is checked against a copy of the list taken now. A list that is empty or has shrunk
// shows a toast asking the user to search again, instead of choosing.
void SearchAndBindViewController::didSelectRow(TableView *, const IndexPath &indexPath)
{
    const QList<SearchedDeviceEntry> devices = m_flow->devices();
    if (devices.isEmpty() || indexPath.row < 0 || indexPath.row >= devices.size()) {
        OMGToast::showWithText(QStringLiteral("数据异常请点击重新搜索"));
        return;
    }
    m_flow->choose(indexPath.row);
}

// Only the waiting-for-band state shows a HUD. Other states change nothing on the page.
void SearchAndBindViewController::stateChanged(BindFlow::State state)
{
    if (state == BindFlow::State::WaitingForBand)
        ProgressHUD::showWithStatus(QStringLiteral("正在连接设备中\n请将手环靠近手机"));
}

// A refusal closes the page behind an error HUD. A timeout dismisses the HUD and shows a toast,
// and the page stays so another row can be chosen. Any other failure shows an error HUD and also
// keeps the page.
void SearchAndBindViewController::bindFailed(BindFlow::Failure failure, const QString &text)
{
    switch (failure) {
    case BindFlow::Failure::BandRefused:
        ProgressHUD::showErrorWithStatus(text);
        dismissViewController(true);
        break;
    case BindFlow::Failure::BandTimedOut:
        ProgressHUD::dismiss();
        OMGToast::showWithText(text);
        break;
    default:
        ProgressHUD::showErrorWithStatus(text);
        break;
    }
}

// The success HUD is shown before the page closes, with the text the flow supplied.
void SearchAndBindViewController::bound(const QString &text)
{
    ProgressHUD::showSuccessWithStatus(text);
    dismissViewController(true);
}

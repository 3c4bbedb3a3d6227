// The shared page pieces, each on a small page of its own, in the app window.
#include "tools/screens/ScreenRegistry.h"
#include "tools/screens/ShownWindow.h"

#include "platform/camera/PlayedCamera.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/DesktopPhotoPicker.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/PullToRefreshHeader.h"
#include "platform/ui/PullUpRefreshFooter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLImageView.h"
#include "ui/DXAlertView.h"
#include "ui/GPLoadingButton.h"
#include "ui/GPLoadingView.h"
#include "ui/OMGToast.h"
#include "ui/TextFlowView.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// The same red that onMyTabStack gives its bar, used by every branded Shown window.
const QColor kBrand = QColor::fromRgbF(0.85f, 0.23f, 0.1f);

// A rounded square icon of a colour with a glyph, as settings rows show.
QPixmap icon(const QColor &colour, const QString &glyph)
{
    // Drawn at 29 by 29 on a transparent fill, so only the 7-pixel rounded square shows; the glyph
    // is centred in white bold at 15 pixels.
    QPixmap pixmap(29, 29);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0, 0, 29, 29), 7, 7);
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 29, 29), Qt::AlignCenter, glyph);
    return pixmap;
}

// A square of `side` pixels filled edge to edge with the colour, with the initial centred at half
// the side, so a side of 40 gives a 20-pixel letter.
QPixmap avatar(const QColor &colour, const QString &initial, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(255, 255, 255, 230));
    QFont font;
    font.setPixelSize(side / 2);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, initial);
    return pixmap;
}

// A window with a navigation stack whose root page has `title`, in the app's
// red bar with white text.
struct Shown
{
    // The window and root page come from the member initialisers before the constructor body runs;
    // nav is made in the body because it is built around page.
    AppWindow *window = new AppWindow;
    ViewController *page = new ViewController;
    NavigationController *nav = nullptr;

    explicit Shown(const QString &title, bool brand = true)
    {
        page->setTitle(title);
        nav = new NavigationController(page);
        // With brand false the bar keeps its default look, as the loading-widgets screen uses it.
        if (brand) {
            nav->navigationBar()->setBarTintColor(kBrand);
            nav->navigationBar()->setTintColor(Qt::white);
            QFont font;
            font.setPixelSize(18);
            nav->navigationBar()->setTitleTextAttributes(Qt::white, font);
        }
        window->setRootViewController(nav);
        // Called before any screen adds its table, HUD or alert, so those pieces go onto a window
        // that is already shown.
        showUntilAppeared(window);
    }
};

// A table of rows given as (section title, rows of (title, detail)).
class DemoTable : public QObject, public TableView::DataSource, public TableView::Delegate
{
public:
    // Fields left out of the brace lists below take these defaults: a disclosure arrow and no
    // switch.
    struct Row
    {
        QString title;
        QString detail;
        QPixmap image;
        TableViewCell::AccessoryType accessory = TableViewCell::AccessoryDisclosureIndicator;
        bool toggle = false;
    };
    struct Section
    {
        QString title;
        QList<Row> rows;
    };
    QList<Section> sections;
    TableViewCell::CellStyle style = TableViewCell::StyleValue1;
    // Handed back unchanged by heightForRow; settingsRows leaves it at -1 and feedRows sets 64.
    qreal rowHeight = -1;

    int numberOfSections(TableView *) override { return int(sections.size()); }
    int numberOfRows(TableView *, int section) override { return int(sections.at(section).rows.size()); }
    QString titleForHeader(TableView *, int section) override { return sections.at(section).title; }
    qreal heightForRow(TableView *, const IndexPath &) override { return rowHeight; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override
    {
        // Cells are reused under one identifier, so every field below is set again each time,
        // including clearing an accessory view that a reused switch row may still carry.
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("demo"));
        if (!cell)
            cell = new TableViewCell(style, QStringLiteral("demo"));
        const Row &row = sections.at(path.section).rows.at(path.row);
        cell->textLabel()->setText(row.title);
        // Checked because the detail label may be absent in some cell styles.
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setText(row.detail);
        cell->imageView()->setImage(row.image);
        if (row.toggle) {
            // A new switch is made, set on, each time a toggle row is configured.
            auto *toggle = new Switch;
            toggle->setOn(true);
            cell->setAccessoryView(toggle);
        } else {
            cell->setAccessoryView(nullptr);
            cell->setAccessoryType(row.accessory);
        }
        return cell;
    }
};

DemoTable *settingsRows()
{
    auto *rows = new DemoTable;
    // Three groups with untitled headers; each row gives title, detail and icon, then the
    // accessory and toggle flag only where they differ from the defaults.
    rows->sections = {
        {QString(), {{QStringLiteral("我的交通卡"), QString(), icon(QColor(255, 149, 0), QStringLiteral("卡"))},
                     {QStringLiteral("我的亲友"), QString(), icon(QColor(255, 45, 85), QStringLiteral("友"))}}},
        {QString(),
         {{QStringLiteral("设备型号"), QStringLiteral("VT9"), icon(QColor(0, 122, 255), QStringLiteral("型")),
           TableViewCell::AccessoryNone},
          {QStringLiteral("提醒设置"), QString(), icon(QColor(88, 86, 214), QStringLiteral("醒"))},
          {QStringLiteral("电量"), QStringLiteral("85%"), icon(QColor(76, 217, 100), QStringLiteral("电")),
           TableViewCell::AccessoryNone},
          {QStringLiteral("抬手亮屏"), QString(), icon(QColor(255, 204, 0), QStringLiteral("亮")),
           TableViewCell::AccessoryNone, true},
          {QStringLiteral("切换设备"), QStringLiteral("解绑/重新绑定"), icon(QColor(90, 200, 250), QStringLiteral("换"))}}},
        {QString(), {{QStringLiteral("关于我们"), QStringLiteral("v1.0"), icon(QColor(142, 142, 147), QStringLiteral("i"))}}},
    };
    return rows;
}

TableView *fillPage(ViewController *page, TableView::Style style, DemoTable *rows)
{
    // The table covers the page's rect as its child, and the rows are parented to the table so
    // that the object serving as its data source and delegate is freed with it.
    auto *table = new TableView(page->rect(), style, page);
    rows->setParent(table);
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->show();
    return table;
}

DemoTable *feedRows(int count)
{
    auto *rows = new DemoTable;
    rows->style = TableViewCell::StyleSubtitle;
    rows->rowHeight = 64;
    const QStringList names = {QStringLiteral("晨跑的小鹿"), QStringLiteral("Lily"), QStringLiteral("老王"),
                               QStringLiteral("步数达人"), QStringLiteral("Kevin"), QStringLiteral("阿杰")};
    const QList<QColor> colours = {QColor(255, 149, 0), QColor(88, 86, 214), QColor(76, 217, 100),
                                   QColor(255, 45, 85), QColor(0, 122, 255), QColor(90, 200, 250)};
    DemoTable::Section section;
    // Names and colours wrap every six rows, so row 6 repeats row 0's name and colour; the count
    // in the detail falls by 937 a row, 12000 for row 0 and 11063 for row 1.
    for (int i = 0; i < count; ++i) {
        const QString name = names.at(i % names.size());
        section.rows.append({name, QStringLiteral("今天走了 %1 步").arg(12000 - i * 937),
                             avatar(colours.at(i % colours.size()), name.left(1), 40), TableViewCell::AccessoryNone});
    }
    rows->sections = {section};
    return rows;
}

void whiten(QWidget *page)
{
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
}

// A grey, centred plain-text label inset 30 pixels from each side and placed 120 down, wrapping
// within its 80-pixel height.
ViewController *pageWithText(Shown &s, const QString &text)
{
    auto *label = new QLabel(text, s.page);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #8e8e93; font-size: 15px;"));
    label->setGeometry(30, 120, s.page->width() - 60, 80);
    label->show();
    return s.page;
}

} // namespace

PACELET_SCREEN("piece-table-grouped")
{
    Shown s(QStringLiteral("设置"));
    fillPage(s.page, TableView::Grouped, settingsRows());
    return s.window;
}

PACELET_SCREEN("piece-table-plain")
{
    Shown s(QStringLiteral("好友"));
    auto *rows = feedRows(14);
    rows->sections.first().title = QStringLiteral("今天");
    // A copy, so the second section repeats the first section's 14 rows under its own title.
    DemoTable::Section older = rows->sections.first();
    older.title = QStringLiteral("昨天");
    rows->sections.append(older);
    TableView *table = fillPage(s.page, TableView::Plain, rows);
    // Scrolled so that the second section's title is held at the top.
    table->setContentOffset(QPointF(0, table->rectForHeader(0).height() + 64 * 16.5 - 64));
    return s.window;
}

PACELET_SCREEN("piece-table-pull-to-refresh")
{
    Shown s(QStringLiteral("圈子"));
    TableView *table = fillPage(s.page, TableView::Plain, feedRows(8));
    // The refresh action is empty; beginRefreshing puts the header into its refreshing state
    // without any pull.
    auto *header = new PullToRefreshHeader(table, [] {});
    header->setLastUpdatedTimeHidden(false);
    header->beginRefreshing();
    return s.window;
}

PACELET_SCREEN("piece-table-pull-state")
{
    Shown s(QStringLiteral("首页"));
    TableView *table = fillPage(s.page, TableView::Plain, feedRows(8));
    auto *header = new PullToRefreshHeader(table, [] {});
    header->setLastUpdatedTimeHidden(true);
    header->beginRefreshing();
    // Set after beginRefreshing, so the text goes onto the header already in its refreshing state,
    // with the update time hidden.
    header->setStateText(QStringLiteral("同步了42%"));
    return s.window;
}

PACELET_SCREEN("piece-table-pull-up")
{
    Shown s(QStringLiteral("充值查询"));
    TableView *table = fillPage(s.page, TableView::Plain, feedRows(12));
    auto *footer = new PullUpRefreshFooter(table, [] {});
    // Scrolled to the end first, so the footer is in view when it starts refreshing.
    table->setContentOffset(QPointF(0, table->maximumOffset()));
    footer->beginRefreshing();
    // Scrolled to the end again, with the maximum offset read anew after the footer began
    // refreshing, in case it has grown.
    table->setContentOffset(QPointF(0, table->maximumOffset()));
    return s.window;
}

PACELET_SCREEN("piece-toast")
{
    Shown s(QStringLiteral("我的"));
    pageWithText(s, QStringLiteral("A toast over the page"));
    // Two toasts at once, the second raised 80 pixels from the bottom, so the screen shows how
    // both sit over the page.
    OMGToast::showWithText(QStringLiteral("未绑定设备,请到我的->切换设备进行绑定"));
    OMGToast::showWithTextBottomOffset(QStringLiteral("上传成功"), 80);
    return s.window;
}

// The HUD's four states, each over a page of its own.
static const bool hudScreens = [] {
    // Runs at static initialisation and registers every entry before any screen is built; the true
    // it returns only gives the lambda a variable to initialise. Each entry gives a screen name, a
    // bar title, whether the page under the HUD is the grouped settings table or the plain feed,
    // and the HUD calls to make.
    const struct
    {
        const char *name;
        const char *title;
        bool grouped;
        std::function<void()> show;
    } screens[] = {
        {"piece-hud-activity", "绑定设备", true,
         [] { ProgressHUD::showWithStatus(QStringLiteral("正在发送绑定请求\n请按手环上键绑定")); }},
        {"piece-hud-progress", "首页", false,
         [] { ProgressHUD::showProgress(0.62f, QStringLiteral("更新固件中 62.0%")); }},
        {"piece-hud-progress-beside-sign", "闹钟设置", true,
         [] {
             // A status HUD and then progress in the same screen, so the capture shows the HUD as
             // it stands after the switch from status to progress.
             ProgressHUD::showWithStatus(QStringLiteral("正在读取信息\n请将手环靠近手机"));
             ProgressHUD::showProgress(0.62f, QStringLiteral("更新固件中 62.0%"));
         }},
        {"piece-hud-progress-under-alert", "设备管理", true,
         [] {
             // Progress, then an alert on top, then progress again at 63%, so the HUD is updated
             // while the alert is up.
             ProgressHUD::showProgress(0.62f, QStringLiteral("更新固件中 62.0%"));
             (new AlertView(QStringLiteral("解除绑定"), QStringLiteral("确定要解除绑定吗?"), QStringLiteral("取消"),
                            {QStringLiteral("确定")}))
                 ->show();
             ProgressHUD::showProgress(0.63f, QStringLiteral("更新固件中 63.0%"));
         }},
        {"piece-hud-success", "闹钟", true, [] { ProgressHUD::showSuccessWithStatus(QStringLiteral("设置成功")); }},
        {"piece-hud-error", "登录", false, [] { ProgressHUD::showErrorWithStatus(QStringLiteral("登录错误")); }},
    };
    for (const auto &screen : screens) {
        // The entry is captured by value, which copies its show function out of the local array
        // that ends with this initialiser.
        ScreenRegistry::add(QString::fromUtf8(screen.name), [screen] {
            Shown s(QString::fromUtf8(screen.title));
            // The table is filled before show runs, so the HUD is raised over a page that already
            // has its rows.
            if (screen.grouped)
                fillPage(s.page, TableView::Grouped, settingsRows());
            else
                fillPage(s.page, TableView::Plain, feedRows(8));
            screen.show();
            // Cast so that the lambda's return type is the QWidget base and not AppWindow.
            return static_cast<QWidget *>(s.window);
        });
    }
    return true;
}();

PACELET_SCREEN("piece-dxalert-two-buttons")
{
    Shown s(QStringLiteral("首页"));
    fillPage(s.page, TableView::Plain, feedRows(8));
    // Takes both a cancel and a confirm title; the one-button screen below passes an empty first
    // title instead.
    auto *alert = new DXAlertView(QStringLiteral("发现新固件"), QStringLiteral("手环有新的固件版本，是否现在升级？"),
                                  QStringLiteral("忽略"), QStringLiteral("打开升级"));
    alert->show();
    return s.window;
}

PACELET_SCREEN("piece-dxalert-one-button")
{
    Shown s(QStringLiteral("首页"));
    fillPage(s.page, TableView::Plain, feedRows(8));
    auto *alert = new DXAlertView(QStringLiteral("提示"), QStringLiteral("同步完成"), QString(), QStringLiteral("好的"));
    alert->show();
    return s.window;
}

PACELET_SCREEN("piece-alert-view")
{
    Shown s(QStringLiteral("个人资料"));
    fillPage(s.page, TableView::Grouped, settingsRows());
    auto *alert = new AlertView(QStringLiteral("提示"), QStringLiteral("请确认已在系统蓝牙设置界面忽略Q7R"),
                                QStringLiteral("否"), {QStringLiteral("是")});
    alert->show();
    return s.window;
}

// A word longer than a line (the invoice's verification code) wraps inside the panel.
PACELET_SCREEN("piece-alert-view-long-word")
{
    Shown s(QStringLiteral("充值查询"));
    fillPage(s.page, TableView::Plain, feedRows(8));
    auto *alert = new AlertView(QStringLiteral("发票领取申请成功"),
                                QStringLiteral("请凭借此信息到dodi上海任一网点领取发票。订单号（后六位）：<087602>，验证码：<"
                                               "A1B2C3D4E5F60718293A4B5C6D7E8F90>。"),
                                QString(), {QStringLiteral("好的知道了")});
    alert->show();
    return s.window;
}

PACELET_SCREEN("piece-action-sheet")
{
    Shown s(QStringLiteral("个人资料"));
    fillPage(s.page, TableView::Grouped, settingsRows());
    // Shown within the page rather than the window, over the grouped settings rows.
    auto *sheet = new ActionSheet(QStringLiteral("选择来源"), QStringLiteral("取消"), QString(),
                                  {QStringLiteral("拍照"), QStringLiteral("从手机相册选择")});
    sheet->showInView(s.page);
    return s.window;
}

PACELET_SCREEN("piece-camera-capture")
{
    // The picker's camera, playing a street scene.
    QImage scene(480, 640, QImage::Format_RGB32);
    // The stops at 0.6 and 0.61 give a hard horizon at 60% of the 640-pixel height, about 384
    // pixels down.
    QPainter painter(&scene);
    QLinearGradient sky(0, 0, 0, 640);
    sky.setColorAt(0, QColor(120, 170, 220));
    sky.setColorAt(0.6, QColor(200, 220, 235));
    sky.setColorAt(0.61, QColor(90, 110, 80));
    sky.setColorAt(1, QColor(60, 80, 50));
    painter.fillRect(scene.rect(), sky);
    // Ended before the image is handed to the camera, so the scene is complete when it is played.
    painter.end();
    // Installed as the shared camera before the picker opens, so the picker's camera source plays
    // this single frame.
    Camera::setShared(std::make_unique<PlayedCamera>(QList<QImage>{scene}, 30));
    Shown s(QStringLiteral("个人资料"));
    fillPage(s.page, TableView::Grouped, settingsRows());
    PhotoPicker::Options options;
    options.source = PhotoPicker::Camera;
    // The callback discards whatever is picked; for this screen only the open camera view matters.
    DesktopPhotoPicker().pickPhotos(s.page, options, [](const QList<PhotoAsset> &) {});
    // Runs the event loop for 300 ms so the camera view can receive and draw frames before the
    // window is returned.
    QTest::qWait(300);
    return s.window;
}

namespace {

class AlarmPicker : public QObject, public PickerView::DataSource, public PickerView::Delegate
{
public:
    int numberOfComponents(PickerView *) override { return 2; }
    // Two wheels: 24 hour rows and 60 minute rows, each titled with its bare index, so hour 7
    // reads "7", not "07".
    int numberOfRows(PickerView *, int component) override { return component == 0 ? 24 : 60; }
    QString titleForRow(PickerView *, int row, int) override { return QString::number(row); }
};

} // namespace

PACELET_SCREEN("piece-picker-and-switch")
{
    Shown s(QStringLiteral("闹钟设置"));
    whiten(s.page);
    auto *source = new AlarmPicker;
    auto *picker = new PickerView(QRect(0, 64, s.page->width(), 300), s.page);
    // Parented to the picker so it is freed along with it.
    source->setParent(picker);
    picker->setDataSource(source);
    picker->setDelegate(source);
    // Row 7 on the hour wheel and row 30 on the minute wheel, an alarm at 7:30.
    picker->selectRow(7, 0);
    picker->selectRow(30, 1);
    picker->show();
    auto *label = new QLabel(QStringLiteral("  闹钟开关"), s.page);
    label->setTextFormat(Qt::PlainText);
    // The label starts 11 pixels below the picker's bottom edge, the on switch 16 below it, and
    // the off switch 50 lower still at 66.
    label->setGeometry(0, picker->geometry().bottom() + 11, s.page->width(), 40);
    label->setStyleSheet(QStringLiteral("font-size: 16px;"));
    label->show();
    auto *toggle = new Switch(QRect(s.page->width() - 70, picker->geometry().bottom() + 16, 60, 40), s.page);
    toggle->setOn(true);
    toggle->show();
    auto *off = new Switch(QRect(s.page->width() - 70, picker->geometry().bottom() + 66, 60, 40), s.page);
    // Never set on, so it shows the off state beside the on switch.
    off->show();
    return s.window;
}

PACELET_SCREEN("piece-url-images")
{
    Shown s(QStringLiteral("相册"));
    whiten(s.page);
    const QList<QColor> colours = {QColor(255, 149, 0), QColor(88, 86, 214), QColor(76, 217, 100), QColor(255, 45, 85)};
    for (int i = 0; i < 4; ++i) {
        auto *view = new URLImageView(s.page);
        // Tiles 76 pixels wide and 86 apart, leaving a 10-pixel gap; the fourth starts at 278 and
        // ends at 354.
        view->setGeometry(20 + i * 86, 90, 76, 76);
        // Odd tiles get radius 38, half of 76, and so come out as circles; even tiles keep 6-pixel
        // corners.
        view->setCornerRadius(i % 2 ? 38 : 6);
        view->setContentMode(URLImageView::ScaleAspectFill);
        // A 120-pixel avatar drawn into a 76-pixel view, filled by aspect.
        view->setImage(avatar(colours.at(i), QString::number(i + 1), 120));
        view->show();
    }
    // An address that cannot load keeps its placeholder.
    auto *waiting = new URLImageView(s.page);
    waiting->setGeometry(20, 190, 76, 76);
    waiting->setCornerRadius(38);
    waiting->setBackgroundColor(QColor(230, 230, 235));
    // The placeholder is a 76-pixel grey avatar with a question mark, on a light grey background.
    waiting->setImageWithURL(QUrl(QStringLiteral("http://127.0.0.1:9/none.jpg")), avatar(QColor(199, 199, 204), QStringLiteral("?"), 76));
    waiting->show();
    return s.window;
}

PACELET_SCREEN("piece-loading-widgets")
{
    // Without brand colours, so the bar keeps its default look.
    Shown s(QStringLiteral("加载"), false);
    whiten(s.page);
    auto *ring = new GPLoadingView(s.page);
    ring->setGeometry(40, 110, 90, 90);
    ring->show();
    auto *button = new GPLoadingButton(QRect(200, 110, 90, 90), s.page);
    button->setText(QStringLiteral("同步"));
    button->show();
    // Started after the button is shown, so it is captured in its busy state.
    button->startActivity();
    // A long sentence here and a two-word one below share the same 295-pixel box, so the screen
    // shows the view with a long line and with a short one.
    auto *flow = new TextFlowView(QRect(40, 260, 295, 36), QStringLiteral("迅鹿手环已连接，正在同步今天的步数和睡眠数据，请保持手环靠近手机"), s.page);
    flow->show();
    auto *still = new TextFlowView(QRect(40, 320, 295, 36), QStringLiteral("同步完成"), s.page);
    still->show();
    return s.window;
}

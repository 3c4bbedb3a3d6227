/*
 * Serves the simulated web site's HTML pages and the feedback box. Each page is built by page(),
 * which wraps a body made of card() and sectionCard() blocks under a coloured head. The help page
 * picks its sections with productFor() from the devicetype query value. The chat access page reads
 * the host state to show whether an account holds the device, and feedback texts are appended to
 * the host state per user. install() also stores the help page's picture in the host's files, so
 * the page's relative image link resolves on this host.
 */
#include "sim/servicehost/SimWebEndpoints.h"

#include "sim/servicehost/ServiceHostSim.h"
#include "sim/servicehost/SimAvatar.h"

#include <QRegularExpression>

namespace {

const QByteArray kHtml = "text/html;charset=UTF-8";
const QString kBrand = QStringLiteral("#D93B1A");
// The host's file path of the help page's picture; install() stores a generated PNG there.
const QString kHelpPicture = QStringLiteral("web/pic/help.png");

// A titled block of lines, each rendered as a bulleted paragraph inside one white card.
struct Section
{
    QString title;
    QStringList lines;
};

// A phone-width page: a coloured head with the title and a lead line, then
// white cards of sections on the page's grey.
QByteArray page(const QString &title, const QString &lead, const QString &body)
{
    // Title and lead are escaped here, while the body is inserted as is because it is already HTML
    // from card() and sectionCard(). %1 appears twice, so the title fills both the window title
    // and the head. The multi-argument arg() substitutes in one pass, so a '%' inside the body is
    // never read as a placeholder.
    const QString html = QStringLiteral(
        "<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
        "<body style=\"background-color:#F2F2F5; margin:0; font-size:15px; color:#333333;\">"
        "<table width=\"100%\" cellpadding=\"16\" cellspacing=\"0\" bgcolor=\"%2\"><tr><td>"
        "<p style=\"color:#FFFFFF; font-size:21px; font-weight:bold; margin:0;\">%1</p>"
        "<p style=\"color:#FBE3DC; font-size:13px; margin-top:6px;\">%3</p></td></tr></table>%4"
        "<p align=\"center\" style=\"color:#A0A0A8; font-size:12px; margin:18px;\">迅鹿 Pacelet</p></body></html>")
                             .arg(title.toHtmlEscaped(), kBrand, lead.toHtmlEscaped(), body);
    return html.toUtf8();
}

QString card(const QString &inner)
{
    // The outer table's cell spacing gives the margin between cards on the grey page, and the
    // inner white table's padding gives the card its inset.
    return QStringLiteral("<table width=\"100%\" cellpadding=\"0\" cellspacing=\"10\"><tr><td>"
                          "<table width=\"100%\" cellpadding=\"14\" cellspacing=\"0\" bgcolor=\"#FFFFFF\"><tr><td>%1"
                          "</td></tr></table></td></tr></table>")
        .arg(inner);
}

QString sectionCard(const Section &section)
{
    QString items;
    for (const QString &line : section.lines)
        items += QStringLiteral("<p style=\"margin-top:6px;\">• %1</p>").arg(line.toHtmlEscaped());
    return card(QStringLiteral("<p style=\"font-size:17px; font-weight:bold; color:#222222;\">%1</p>%2")
                    .arg(section.title.toHtmlEscaped(), items));
}

struct Product
{
    QString name;
    QList<Section> sections;
};

// The help of each product; model codes the site does not know get the
// general help.
Product productFor(const QString &code)
{
    // The sync and binding sections are shared by several products; the band of the first branch
    // uses its own binding text, which asks for a press of the band's key.
    const Section sync{QStringLiteral("同步数据"),
                       {QStringLiteral("打开蓝牙，在首页向下拉即可同步设备中的步数与睡眠。"),
                        QStringLiteral("同步完成后数据会自动上传，换手机登录也不会丢失。")}};
    const Section bind{QStringLiteral("绑定设备"),
                       {QStringLiteral("登录后进入“我的 → 切换设备”，靠近手机搜索设备。"),
                        QStringLiteral("一台设备只能绑定一个账号，换账号前请先解除绑定。")}};
    if (code == QLatin1String("VT9") || code == QLatin1String("VTA")) {
        return {QStringLiteral("迅鹿嗒嗒手环"),
                {{QStringLiteral("佩戴与充电"),
                  {QStringLiteral("将手环戴在腕骨上方一指处，松紧以能插入一指为宜。"),
                   QStringLiteral("充电约 2 小时，指示灯常亮即已充满。")}},
                 {QStringLiteral("绑定设备"),
                  {QStringLiteral("搜索到手环后，按一下手环上的按键确认绑定。"),
                   QStringLiteral("一台手环只能绑定一个账号，换账号前请先解除绑定。")}},
                 sync,
                 {QStringLiteral("交通卡"),
                  {QStringLiteral("在“我的 → 我的交通卡”开卡、充值与查询余额。"),
                   QStringLiteral("刷卡时将手环表面靠近闸机读卡区，听到提示音即可通过。")}}}};
    }
    if (code == QLatin1String("VR0")) {
        return {QStringLiteral("小Q智能运动鞋"),
                {{QStringLiteral("穿着与充电"),
                  {QStringLiteral("计步模块位于右脚鞋垫下方，请勿水洗模块。"),
                   QStringLiteral("取出模块用随附的线充电，约 90 分钟充满。")}},
                 bind,
                 sync}};
    }
    if (code == QLatin1String("VT4")) {
        return {QStringLiteral("迅鹿智能手表"),
                {{QStringLiteral("佩戴与充电"),
                  {QStringLiteral("表盘朝上佩戴，运动时可适当调紧表带。"),
                   QStringLiteral("将表背触点对准充电座，屏幕显示电量即开始充电。")}},
                 bind,
                 sync}};
    }
    if (code == QLatin1String("VR2") || code == QLatin1String("VR7")) {
        return {QStringLiteral("迅鹿智能手环"),
                {{QStringLiteral("佩戴与充电"),
                  {QStringLiteral("将手环戴在腕骨上方一指处，睡觉时也请佩戴以记录睡眠。"),
                   QStringLiteral("充电约 2 小时，指示灯常亮即已充满。")}},
                 bind,
                 sync}};
    }
    // Any other code, an empty one included, gets binding, sync and a section pointing to the
    // feedback screen.
    return {QStringLiteral("迅鹿智能设备"),
            {bind,
             sync,
             {QStringLiteral("需要帮助"),
              {QStringLiteral("绑定设备后，这里会显示该设备的使用说明。"),
               QStringLiteral("也可在“我的 → 关于我们 → 意见反馈”告诉我们您的问题。")}}}};
}

SimReply helpPage(const SimRequest &request)
{
    // The help picture card's chained arg() calls each fill the lowest remaining placeholder. %1
    // becomes "pic/help.png", which is kHelpPicture without "web/" and resolves against this
    // page's web/ path to the file install() stores. %2 becomes SimAvatar::kSize for both width
    // and height, and %3 becomes the brand colour.
    const Product product = productFor(request.queryValue(QStringLiteral("devicetype")));
    // A picture of the product and a link to the shop, as the real help
    // pages have: relative, so they come from this host.
    QString body = card(QStringLiteral("<p align=\"center\"><img src=\"%1\" width=\"%2\" height=\"%2\"></p>"
                                       "<p align=\"center\" style=\"margin-top:8px;\"><a href=\"h5-index.jsp\""
                                       " style=\"color:%3; text-decoration:none;\">去迅鹿官方商城看看 ›</a></p>")
                            .arg(kHelpPicture.mid(4))
                            .arg(SimAvatar::kSize)
                            .arg(kBrand));
    for (const Section &section : product.sections)
        body += sectionCard(section);
    // The product name becomes the head's lead line under the fixed page title.
    return SimReply::text(page(QStringLiteral("使用说明"), product.name, body), 200, kHtml);
}

SimReply shopPage()
{
    // Plain UTF-8 literals, converted with fromUtf8 when the card is built.
    struct Item
    {
        const char *name;
        const char *blurb;
        const char *price;
        const char *link;
    };
    static const Item items[] = {
        {"迅鹿嗒嗒手环", "计步、睡眠与公交刷卡，一只手环全搞定", "¥299", "https://shop.pacelet.example/item/vt9"},
        {"迅鹿智能手环", "轻巧续航 15 天，记录每一步", "¥149", "https://shop.pacelet.example/item/vr7"},
        {"迅鹿智能手表", "大屏显示，来电提醒不错过", "¥499", "https://shop.pacelet.example/item/vt4"},
        {"小Q智能运动鞋", "跑步姿态与步数，穿上就能记", "¥399", "https://shop.pacelet.example/item/vr0"},
    };
    QString body;
    // One card per item. %5 is the brand colour, used for both the price and the buy link.
    for (const Item &item : items) {
        body += card(QStringLiteral("<p style=\"font-size:17px; font-weight:bold; color:#222222;\">%1</p>"
                                    "<p style=\"color:#8E8E93; margin-top:4px;\">%2</p>"
                                    "<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\" style=\"margin-top:10px;\"><tr>"
                                    "<td><span style=\"color:%5; font-size:20px; font-weight:bold;\">%3</span></td>"
                                    "<td align=\"right\"><a href=\"%4\" style=\"color:%5; text-decoration:none;"
                                    " font-weight:bold;\">立即购买 ›</a></td></tr></table>")
                         .arg(QString::fromUtf8(item.name), QString::fromUtf8(item.blurb),
                              QString::fromUtf8(item.price), QString::fromUtf8(item.link), kBrand));
    }
    // The shop page shows the same four items on every request and reads nothing from it.
    return SimReply::text(page(QStringLiteral("迅鹿官方商城"), QStringLiteral("官方正品 · 全国包邮 · 七天无理由退货"), body),
                          200, kHtml);
}

// The site's front page: what an address of the site names when it names no
// page (the competition's "下期预告" without a page of its own opens it).
SimReply rootPage()
{
    // Its links are relative to web/, so they open the shop and the help page; the help link has
    // no devicetype, so it shows the general help.
    const QString body =
        sectionCard({QStringLiteral("下期预告"),
                     {QStringLiteral("下一期步数挑战赛正在筹备中，开赛前会在“排行 → 比赛”里公布报名时间。"),
                      QStringLiteral("每天坚持走路，积累健康点，报名时就能用上。")}})
        + card(QStringLiteral("<p><a href=\"h5-index.jsp\" style=\"color:%1; text-decoration:none;\">迅鹿官方商城 ›</a></p>"
                              "<p style=\"margin-top:10px;\"><a href=\"h5-help.jsp\" style=\"color:%1;"
                              " text-decoration:none;\">使用说明 ›</a></p>")
                   .arg(kBrand));
    return SimReply::text(page(QStringLiteral("迅鹿运动"), QStringLiteral("让每一步都算数"), body), 200, kHtml);
}

// The access page of one device: its address and whether an account holds it.
SimReply chatAccessPage(ServiceHostSim &host, const SimRequest &request)
{
    // The same twelve-hex-digit form SimSteps::normalizedMac checks, so a MAC with separators
    // shows the not-found card.
    static const QRegularExpression macForm(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    const QString mac = request.queryValue(QStringLiteral("mac"));
    QString body;
    if (!macForm.match(mac).hasMatch()) {
        body = card(QStringLiteral("<p style=\"font-size:17px; font-weight:bold;\">未找到设备</p>"
                                   "<p style=\"color:#8E8E93; margin-top:6px;\">请先在“我的 → 切换设备”绑定设备，再接入微信。</p>"));
    } else {
        QString pairs;
        // "a1b2c3d4e5f6" becomes "A1:B2:C3:D4:E5:F6", a colon before every pair but the first.
        for (int i = 0; i < mac.size(); i += 2)
            pairs += (i ? QStringLiteral(":") : QString()) + mac.mid(i, 2).toUpper();
        // The owner is looked up by the upper-cased MAC; green text and a tick mean an account
        // holds the device.
        const bool held = host.state().deviceOwner(mac.toUpper()).has_value();
        body = card(QStringLiteral("<p style=\"color:#8E8E93;\">设备地址</p>"
                                   "<p style=\"font-size:22px; font-weight:bold; color:#222222; margin-top:4px;\">%1</p>"
                                   "<p style=\"margin-top:10px; color:%2;\">%3</p>")
                        .arg(pairs, held ? QStringLiteral("#34A853") : QStringLiteral("#8E8E93"),
                             held ? QStringLiteral("✓ 该设备已绑定迅鹿账号") : QStringLiteral("该设备尚未绑定迅鹿账号")))
            + sectionCard({QStringLiteral("接入步骤"),
                           {QStringLiteral("在微信中关注“迅鹿运动”公众号。"),
                            QStringLiteral("进入公众号菜单“我的设备”，选择上面的设备地址。"),
                            QStringLiteral("接入后，每天的步数会出现在微信运动排行榜中。")}});
    }
    return SimReply::text(page(QStringLiteral("微信接入"), QStringLiteral("让手环的步数出现在微信运动"), body), 200, kHtml);
}

SimReply submitFeedback(ServiceHostSim &host, const SimRequest &request)
{
    bool ok = false;
    // The user id comes from the query string, not the body, and must be decimal.
    const qint64 userId = request.queryValue(QStringLiteral("qzuserid")).toLongLong(&ok);
    if (request.verb != "POST" || !ok)
        return SimReply::json({{QStringLiteral("RetCode"), 1}});
    // The whole body is kept as one UTF-8 text, appended after the user's earlier ones; an empty
    // body is appended too.
    host.state().feedback[userId].append(QString::fromUtf8(request.body));
    return SimReply::json({{QStringLiteral("RetCode"), 0}});
}

} // namespace

void SimWebEndpoints::install(ServiceHostSim &host)
{
    // SimAvatar::png(0) supplies the picture, and the help page sizes it by SimAvatar::kSize.
    host.state().files.insert(kHelpPicture, SimAvatar::png(0));
    // Registered on "web/" itself, so an address naming no page gets the front page.
    host.addHandler(QStringLiteral("web/"), QString(), [](const SimRequest &) { return rootPage(); });
    host.addHandler(QStringLiteral("web/h5-help.jsp"), QString(), &helpPage);
    host.addHandler(QStringLiteral("web/h5-index.jsp"), QString(), [](const SimRequest &) { return shopPage(); });
    host.addHandler(QStringLiteral("wx.do"), QStringLiteral("qr"),
                    [&host](const SimRequest &request) { return chatAccessPage(host, request); });
    host.addHandler(QStringLiteral("feedback.do"), QStringLiteral("submit"),
                    [&host](const SimRequest &request) { return submitFeedback(host, request); });
}

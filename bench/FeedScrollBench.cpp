// Scrolling the Circle feed: 30 moment rows (text with links and emotion
// codes, photo grids) in the app's table with its moment cells, moved by one
// screen per frame and each frame rendered offscreen; beside it the same
// texts and rectangles painted with a bare QPainter. Prints
// "feed scroll frame ratio: R (target <= 3.0)" and the 99th-percentile frame
// of the feed in milliseconds.

#include "RatioReporter.h"
#include "circle/MomentTextFont.h"
#include "circle/YMTextData.h"
#include "circle/pages/SocialCircleCell.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 30;
constexpr double kTargetRatio = 3.0;
// The list's text is measured this much narrower than the list, as the feed does.
constexpr qreal kTextWidthInset = 80;
constexpr double kPercentile = 0.99;

std::vector<double> g_feedFrameMs;

// Moments as the host sends them: texts of links, phone numbers and emotion
// codes, and 0 to 6 pictures (addresses the image loader refuses at once, so
// the grid shows its placeholders and no network is involved).
QList<YMTextData> feedRows()
{
    const QStringList pieces = {
        QStringLiteral("今天跑了五公里，天气很好"), QStringLiteral("[em:3:]"), QStringLiteral("Morning walk by the river "),
        QStringLiteral("电话13812345678"), QStringLiteral(" http://pacelet.example.com/share?id=42 "),
        QStringLiteral("[em:12:][em:7:]"), QStringLiteral("周末一起爬山吗？"), QStringLiteral("www.example.org/a "),
        QStringLiteral("步数又破纪录了！")};
    std::mt19937 random(11);
    const MomentWidthMeasure measure = MomentTextFont::widthMeasure();
    QList<YMTextData> rows;
    for (int row = 0; row < kRows; ++row) {
        WFMessageBody body;
        body.posterMomentId = row + 1;
        body.posterName = QStringLiteral("跑友%1").arg(row);
        body.posterLeveal = row % 15;
        body.favorCount = row;
        body.commentCount = row / 2;
        const int parts = 2 + int(random() % 10);
        for (int i = 0; i < parts; ++i)
            body.posterContent += pieces[random() % pieces.size()];
        const int pictures = int(random() % 7);
        for (int i = 0; i < pictures; ++i)
            body.posterPostImage << QStringLiteral("bench-picture-%1-%2.jpg").arg(row).arg(i);
        YMTextData data;
        data.setMessageBody(body);
        data.setShuoshuoHeight(data.calculateShuoshuoHeightWithWidth(Screen::width() - kTextWidthInset, false, measure));
        data.calculateShowImageHeight();
        rows << data;
    }
    return rows;
}

// The feed's rows in the app's table, one reused cell per row on screen.
class FeedRows : public TableView::DataSource, public TableView::Delegate
{
public:
    explicit FeedRows(QList<YMTextData> rows) : m_rows(std::move(rows)) {}

    int numberOfRows(TableView *, int) override { return int(m_rows.size()); }
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override
    {
        auto *cell = qobject_cast<SocialCircleCell *>(table->dequeueReusableCell(QStringLiteral("feed")));
        if (!cell)
            cell = new SocialCircleCell(QStringLiteral("feed"));
        cell->setIndexpath(indexPath);
        cell->setYMViewWith(m_rows.at(indexPath.row));
        return cell;
    }
    qreal heightForRow(TableView *, const IndexPath &indexPath) override
    {
        return SocialCircleCell::heightFor(m_rows.at(indexPath.row));
    }

private:
    QList<YMTextData> m_rows;
};

// The next frame's offset: one screen further, back to the top past the end.
qreal nextOffset(qreal offset, qreal screen, qreal contentHeight)
{
    offset += screen;
    return offset + screen > contentHeight ? 0 : offset;
}

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t index = std::min(samples.size() - 1, size_t(p * double(samples.size())));
    return samples[index];
}

void FeedScroll(benchmark::State &state)
{
    FeedRows rows(feedRows());
    TableView table(QRect(0, 0, Screen::width(), Screen::height()), TableView::Plain);
    table.setSeparatorStyle(TableView::SeparatorNone);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.show();
    table.reloadData();
    QImage frame(table.size(), QImage::Format_ARGB32_Premultiplied);
    qreal offset = 0;
    std::vector<double> frameMs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        offset = nextOffset(offset, table.height(), table.contentHeight());
        table.setContentOffset(QPointF(0, offset));
        table.render(&frame);
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    g_feedFrameMs = frameMs;
    state.counters["p99_ms"] = percentile(frameMs, kPercentile);
}
BENCHMARK(FeedScroll)->Unit(benchmark::kMicrosecond);

// One row's pieces where the cell puts them, in content coordinates.
struct BareRow
{
    qreal top = 0;
    qreal height = 0;
    QString name;
    QString text;
    QList<QRectF> tiles;
};

QList<BareRow> bareRows()
{
    QList<BareRow> bare;
    qreal top = 0;
    for (const YMTextData &data : feedRows()) {
        BareRow row;
        row.top = top;
        row.height = SocialCircleCell::heightFor(data);
        row.name = data.messageBody.posterName;
        row.text = data.showShuoShuo;
        const int count = int(data.showImageArray.size());
        for (int i = 0; i < count; ++i)
            row.tiles << QRectF(70 + (i % 3) * 85, 40 + data.shuoshuoHeight + (i / 3) * 85, 80, 80);
        top += row.height;
        bare << row;
    }
    return bare;
}

void BarePainterScroll(benchmark::State &state)
{
    const QList<BareRow> rows = bareRows();
    const qreal contentHeight = rows.last().top + rows.last().height;
    const QSize screen(Screen::width(), Screen::height());
    QImage frame(screen, QImage::Format_ARGB32_Premultiplied);
    const QFont textFont = MomentTextFont::font();
    qreal offset = 0;
    for (auto _ : state) {
        offset = nextOffset(offset, screen.height(), contentHeight);
        QPainter painter(&frame);
        painter.fillRect(frame.rect(), Qt::white);
        painter.setFont(textFont);
        for (const BareRow &row : rows) {
            if (row.top + row.height < offset || row.top > offset + screen.height())
                continue;
            painter.save();
            painter.translate(0, row.top - offset);
            painter.fillRect(QRectF(10, 5, 40, 40), Qt::lightGray);
            painter.drawText(QRectF(50, 5, 150, 20), row.name);
            painter.fillRect(QRectF(50, 30, screen.width() - 51, row.height - 40), QColor(245, 245, 245));
            painter.drawText(QRectF(70, 40, screen.width() - 110, row.height), Qt::TextWordWrap, row.text);
            for (const QRectF &tile : row.tiles)
                painter.fillRect(tile, Qt::gray);
            painter.fillRect(QRectF(60, row.height - 50, screen.width() - 70, 30), Qt::white);
            painter.fillRect(QRectF(0, row.height - 10, screen.width(), 10), QColor(231, 231, 231));
            painter.restore();
        }
    }
}
BENCHMARK(BarePainterScroll)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    Sandbox::setHome(home.path());
    RatioReporter reporter("FeedScroll", "BarePainterScroll", "feed scroll frame ratio", kTargetRatio);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    std::printf("feed scroll p99 frame: %.2f ms\n", percentile(g_feedFrameMs, kPercentile));
    benchmark::Shutdown();
    return 0;
}

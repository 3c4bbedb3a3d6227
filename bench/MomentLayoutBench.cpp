// The feed's 30 rows of moment text laid out as the feed does (emotion codes,
// the link search, line breaking at the row's width), beside a bare
// QTextLayout of the same drawn texts at the same width.
// Prints "moment layout ratio: R (target <= 3.0)".

#include "RatioReporter.h"
#include "circle/EmotionToken.h"
#include "circle/MomentTextFont.h"
#include "circle/YMTextData.h"

#include <QGuiApplication>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kRows = 30;
// The feed's layout gets this width, and the bare layout breaks its lines at this width less
// YMTextData::kTextViewInset.
constexpr qreal kListWidth = 320;
constexpr double kTargetRatio = 3.0;

QStringList feedTexts()
{
    const QStringList pieces = {
        QStringLiteral("今天跑了五公里，天气很好"), QStringLiteral("[em:3:]"), QStringLiteral("Morning walk by the river "),
        QStringLiteral("电话13812345678"), QStringLiteral(" http://pacelet.example.com/share?id=42 "),
        QStringLiteral("[em:12:][em:7:]"), QStringLiteral("周末一起爬山吗？"), QStringLiteral("www.example.org/a "),
        QStringLiteral("步数又破纪录了！"), QStringLiteral("\n")};
    // A fixed seed gives the same 30 texts on every call, so both benchmarks lay out identical
    // content.
    std::mt19937 random(7);
    QStringList texts;
    for (int row = 0; row < kRows; ++row) {
        QString text;
        // Each text joins 2 to 15 random pieces, 2 plus 0 to 13; the "\n" piece puts hard line
        // breaks into some of them.
        const int parts = 2 + int(random() % 14);
        for (int i = 0; i < parts; ++i)
            text += pieces[random() % pieces.size()];
        texts << text;
    }
    return texts;
}

void MomentLayout(benchmark::State &state)
{
    const QStringList texts = feedTexts();
    const MomentWidthMeasure measure = MomentTextFont::widthMeasure();
    for (auto _ : state) {
        qreal total = 0;
        for (const QString &text : texts) {
            // A new body and YMTextData are made for each text in every iteration, so no result
            // from an earlier pass is carried over.
            WFMessageBody body;
            body.posterContent = text;
            YMTextData data;
            data.setMessageBody(body);
            total += data.calculateShuoshuoHeightWithWidth(kListWidth, false, measure);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(MomentLayout)->Unit(benchmark::kMicrosecond);

void BareTextLayout(benchmark::State &state)
{
    // The drawn texts are made once before the loop, so the bare benchmark times only the line
    // breaking.
    QStringList drawn;
    for (const QString &text : feedTexts())
        drawn << EmotionToken::drawnText(text);
    const QFont font = MomentTextFont::font();
    for (auto _ : state) {
        int lines = 0;
        for (const QString &text : drawn) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            // createLine returns an invalid line once the text is used up; each line is set to the
            // row's width and counted, so every line is actually laid out.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(kListWidth - YMTextData::kTextViewInset);
                ++lines;
            }
            layout.endLayout();
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BareTextLayout)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // A QT_QPA_PLATFORM the user has set is kept, and offscreen is used otherwise; it must be set
    // before QGuiApplication picks its platform.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // The reporter sets MomentLayout's time against BareTextLayout's and prints the ratio once all
    // runs are done.
    RatioReporter reporter("MomentLayout", "BareTextLayout", "moment layout ratio", kTargetRatio);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}

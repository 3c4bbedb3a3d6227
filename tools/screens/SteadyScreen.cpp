#include "tools/screens/SteadyScreen.h"

#include "activity/HomeRowTexts.h"
#include "activity/pages/NewHomePageDataCell.h"
#include "platform/ui/Images.h"
#include "platform/ui/URLImageView.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

namespace {

constexpr int kPictureWaitMs = 5000;

bool picturesLoaded(const QWidget *root)
{
    const QList<URLImageView *> views = root->findChildren<URLImageView *>();
    return std::none_of(views.begin(), views.end(),
                        [](const URLImageView *view) { return view->isVisible() && view->isLoading(); });
}

// A row shows the user's picture by its address; without one it shows a
// background drawn at random, which here is the n-th from the top's n-th.
void pinRowBackgrounds(QWidget *root)
{
    QList<NewHomePageDataCell *> rows = root->findChildren<NewHomePageDataCell *>();
    std::sort(rows.begin(), rows.end(), [root](const QWidget *a, const QWidget *b) {
        const QPoint pa = a->mapTo(root, QPoint());
        const QPoint pb = b->mapTo(root, QPoint());
        return std::make_pair(pa.y(), pa.x()) < std::make_pair(pb.y(), pb.x());
    });
    quint32 place = 0;
    for (NewHomePageDataCell *row : rows) {
        URLImageView *background = row->imageViewBG();
        if (!background || !background->imageURL().isEmpty())
            continue;
        const QString name = HomeRowTexts::backgroundImageName(place++);
        background->setImage(Images::imageNamed(name, background->size()));
    }
}

} // namespace

void SteadyScreen::settle(QWidget *root)
{
    if (!QTest::qWaitFor([root] { return picturesLoaded(root); }, kPictureWaitMs))
        qWarning("screens: a picture did not arrive");
    QApplication::processEvents();
    // Last, so that no row is configured anew before the picture is taken.
    pinRowBackgrounds(root);
}

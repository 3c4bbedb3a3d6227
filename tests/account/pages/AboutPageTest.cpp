/*
 * Pushes the About page in the My tab fixture and checks its title, its version line, scrolling
 * down to its last contact line, and the feedback button, which pushes the feedback page with the
 * keyboard focused.
 */
#include "account/pages/AboutUSViewController.h"
#include "account/pages/FeedbackViewController.h"
#include "platform/ui/NavigationBar.h"
#include "tests/account/pages/MyTabFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

namespace {

using AboutPage = MyTabFixture;

TEST_F(AboutPage, ShowsTheApplicationsVersionUnderItsTitle)
{
    // Produces "Ver 2.3.1" in the label. The version is cleared at the end so later tests do not
    // see it.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3.1"));
    auto *page = push(new AboutUSViewController);
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("关于我们"));
    EXPECT_EQ(page->versionLabel()->text(), QStringLiteral("版本号:Ver 2.3.1"));
    EXPECT_TRUE(page->versionLabel()->isVisible());
    // The tab bar is hidden once the page is pushed.
    EXPECT_FALSE(tabs->tabBar()->isVisible());
    QCoreApplication::setApplicationVersion(QString());
}

TEST_F(AboutPage, EveryBlockCanBeScrolledIntoView)
{
    auto *page = push(new AboutUSViewController);
    QScrollArea *scroll = page->scrollView();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const QList<QLabel *> labels = scroll->widget()->findChildren<QLabel *>();
    const auto email = std::find_if(labels.begin(), labels.end(),
                                    [](QLabel *l) { return l->text().contains(QLatin1Char('@')) && !l->text().contains("微博"); });
    ASSERT_NE(email, labels.end());
    // The label's rectangle in viewport coordinates, taken after scrolling to the bottom.
    const QRect inViewport((*email)->mapTo(scroll->viewport(), QPoint(0, 0)), (*email)->size());
    EXPECT_GE(inViewport.top(), 0);
    EXPECT_LE(inViewport.bottom(), scroll->viewport()->height()) << "the last contact line stays reachable";
}

TEST_F(AboutPage, TheFeedbackButtonOpensTheFeedbackPageWithTheKeyboardUp)
{
    auto *page = push(new AboutUSViewController);
    QAbstractButton *button = nav->navigationBar()->buttonNamed(QStringLiteral("openFeedback"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("意见反馈"));
    QTest::mouseClick(button, Qt::LeftButton);
    TestEnvironment::processEvents();
    auto *feedback = qobject_cast<FeedbackViewController *>(nav->topViewController());
    ASSERT_NE(feedback, nullptr);
    // Three pages: the one below About, About itself, and Feedback.
    EXPECT_EQ(nav->viewControllers().size(), 3);
    EXPECT_TRUE(TestEnvironment::waitUntil([&] { return feedback->textView()->hasFocus(); }));
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("意见反馈"));
    // `page` only needs to stay pushed.
    Q_UNUSED(page)
}

} // namespace

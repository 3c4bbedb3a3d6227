// The test main of widget targets: a QApplication, pages without
// animations, and every window a test left open closed at its end.
#include "platform/ui/ViewController.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ClosedWindows : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo &) override { ViewController::setAnimationsEnabled(false); }

    void OnTestEnd(const testing::TestInfo &) override
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            widget->deleteLater();
        ViewController::setAnimationsEnabled(false);
    }
};

} // namespace

int main(int argc, char **argv)
{
    TestEnvironment::setUpProcess(argc, argv);
    QApplication app(argc, argv);
    return TestEnvironment::runAllTests(app, new ClosedWindows);
}

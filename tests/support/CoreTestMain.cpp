// The test main of logic targets: no GUI, no widgets.
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    TestEnvironment::setUpProcess(argc, argv);
    QCoreApplication app(argc, argv);
    return TestEnvironment::runAllTests(app);
}

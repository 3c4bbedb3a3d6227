#pragma once

#include <QList>

class AppWindow;
class ViewController;

// A shown window with the tab shell and the My tab's stack in the app's red
// bar, `pages` pushed in order (the first is the stack's root).
AppWindow *onMyTabStack(const QList<ViewController *> &pages);
// The same with a titled stand-in for the My page under `page`.
AppWindow *onMyTab(ViewController *page);

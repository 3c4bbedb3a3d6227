#pragma once

class AppWindow;
class ViewController;

// A shown window with the tab shell and the My tab's stack in the app's red
// bar, with `page` pushed onto it.
AppWindow *onMyTab(ViewController *page);

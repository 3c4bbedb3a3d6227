#pragma once

#include <functional>

class ViewController;

// The page that login and registration present once a user is logged in:
// the four-tab shell. The shell sits above the account pages, so it hands
// its maker in at start-up; until then nothing is presented.
class LoggedInShell
{
public:
    using Maker = std::function<ViewController *()>;

    static void setMaker(Maker maker);
    // A new shell, or null when no maker was handed in.
    static ViewController *make();
    // Presents a new shell over `from`'s stack, animated.
    static void present(ViewController *from);
};

/*
 * Keeps one process-wide maker in a function-local static; make calls it only when one is set and
 * otherwise returns null, so present before setMaker does nothing.
 */
#include "account/pages/LoggedInShell.h"

#include "platform/ui/ViewController.h"

namespace {

LoggedInShell::Maker &maker()
{
    static LoggedInShell::Maker shared;
    return shared;
}

} // namespace

void LoggedInShell::setMaker(Maker newMaker) { maker() = std::move(newMaker); }

ViewController *LoggedInShell::make() { return maker() ? maker()() : nullptr; }

void LoggedInShell::present(ViewController *from)
{
    if (ViewController *shell = make())
        from->presentViewController(shell, true);
}

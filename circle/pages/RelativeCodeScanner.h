#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ViewController;

// The scan that adds a relative: reads a bar code and hands its text on.
// It is the camera reader with a road to a picture from the library.
class RelativeCodeScanner
{
public:
    enum class Outcome { Decoded, NoCode, Cancelled };
    using Completion = std::function<void(Outcome outcome, const QString &text)>;

    virtual ~RelativeCodeScanner() = default;
    // Runs over `host`'s window; `done` runs once on the main thread.
    virtual void scan(ViewController *host, Completion done) = 0;

    static RelativeCodeScanner &shared();
    static void setShared(std::unique_ptr<RelativeCodeScanner> scanner);
};

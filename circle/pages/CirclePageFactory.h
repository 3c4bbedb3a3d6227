#pragma once

#include <QString>

class ViewController;
class YMTextData;

// The pages the Circle feed opens. Each maker is one line, so that the
// publish, comments, messages and home pages plug in here as they are built;
// until then a maker gives a titled placeholder page.
class CirclePageFactory
{
public:
    static ViewController *publishPage();
    // `flag` 1: opened from the feed.
    static ViewController *commentPage(const YMTextData &textData, int flag);
    static ViewController *messagePage(int comeInFlag);
    static ViewController *homePage(const QString &userId, bool isMyHomePage);
    static ViewController *browserPage(const QString &title, const QString &urlString);
};

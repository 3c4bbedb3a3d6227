#pragma once

#include <QString>

#include <functional>

class ViewController;
class YMTextData;

// The pages the Circle's lists open, one line each.
class CirclePageFactory
{
public:
    // Hears the comment count the comment page writes back for a moment.
    using CommentCountChanged = std::function<void(qint64 momentId, qint64 commentCount)>;

    static ViewController *publishPage();
    // `flag` 1: opened from the feed or a user's moment list.
    static ViewController *commentPage(const YMTextData &textData, int flag,
                                       CommentCountChanged countChanged = CommentCountChanged());
    static ViewController *messagePage(int comeInFlag, const QString &userId = QString());
    static ViewController *userMomentsPage(const QString &userId);
    static ViewController *homePage(const QString &userId, bool isMyHomePage);
    static ViewController *browserPage(const QString &title, const QString &urlString);
};

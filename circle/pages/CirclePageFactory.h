#pragma once

#include <QString>

class AlertView;
class MomentList;
class ViewController;
class YMTextData;

// The pages the Circle's lists open, one line each.
class CirclePageFactory
{
public:
    static inline const QString kDeleteMomentTitle = QStringLiteral("确定删除动态?");

    static ViewController *publishPage();
    // `flag` 1: opened from the feed or a user's moment list; the comment
    // count the page writes back goes into `moments` while they exist.
    static ViewController *commentPage(const YMTextData &textData, int flag, MomentList *moments = nullptr);
    // Asks before an own moment is deleted; 删除 deletes it from `moments`
    // while they exist. The alert is shown.
    static AlertView *deleteMomentAlert(MomentList *moments, qint64 momentId);
    static ViewController *messagePage(int comeInFlag, const QString &userId = QString());
    static ViewController *userMomentsPage(const QString &userId);
    static ViewController *homePage(const QString &userId, bool isMyHomePage);
    static ViewController *browserPage(const QString &title, const QString &urlString);
};

#pragma once

#include <QString>
#include <QUrl>

// Which web page ShoppingMallViewController shows: the device instructions
// and the shop of the web site, or the chat-service access page of the
// service host (also for every value not listed).
enum ShoppingMallPage : int {
    ShoppingMallHelp = 1,
    ShoppingMallShop = 2,
    ShoppingMallWeChat = 3,
};

namespace ShoppingMallPages {

QString title(int flag);
// The page's address from the stored device: the help names the current
// device's model (`devicetype`), the access page the bound MAC (`mac`).
// Values are escaped; a value that is not stored leaves its parameter out.
QUrl address(int flag);

} // namespace ShoppingMallPages

/*
 * Hooks a one-shot handler onto ProfileEdit::finished. For the given change number, the handler
 * disconnects itself and shows ProfileEdit::kUnknownText in a toast, but only when the outcome is
 * Unknown.
 */
#include "account/pages/ProfileChangeNotice.h"

#include "account/ProfileEdit.h"
#include "ui/OMGToast.h"

#include <memory>

void ProfileChangeNotice::watch(quint64 change)
{
    // A zero change number gets no handler.
    if (change == 0)
        return;
    ProfileEdit &edit = ProfileEdit::shared();
    // The connection lives as long as the change is awaited, and goes with
    // ProfileEdit when that is reset.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&edit, &ProfileEdit::finished, &edit,
                                   [connection, change](quint64 finished, ProfileEdit::Field, ProfileEdit::Outcome outcome) {
                                       // Replies to other changes pass through and leave the
                                       // handler connected.
                                       if (finished != change)
                                           return;
                                       QObject::disconnect(*connection);
                                       if (outcome == ProfileEdit::Outcome::Unknown)
                                           OMGToast::showWithText(ProfileEdit::kUnknownText);
                                   });
}

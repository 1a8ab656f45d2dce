// Alert dialogs of every step are routes on the root Navigator, shown by EKycAlertDialog.qml
// beside this file. A dialog route carries "title" (text), "paragraphs" (texts) and "buttons"
// (captions, left to right); the dialog closes itself with the index of the pressed button.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace ekyc {

// Pushes the dialog (its route name shows the alert dialog) and returns its route id. `onClosed`
// runs once when the route leaves the stack, with the pressed button's index, or -1 when it was
// closed any other way.
int showAlertDialog(const QString& routeName, const QString& title, const QStringList& paragraphs,
                    const QStringList& buttons, std::function<void(int)> onClosed = {});

// Runs `action` once when the route `routeId` leaves the stack (at once if it is gone).
void onRouteClosed(int routeId, std::function<void()> action);

}  // namespace ekyc

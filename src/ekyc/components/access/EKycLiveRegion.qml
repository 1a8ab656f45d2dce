// A message a screen reader says aloud whenever it changes (the countdown, the camera's
// guidance): an alert with no size whose name is the message.
import QtQuick

Item {
    id: region
    property string text
    width: 0
    height: 0
    Accessible.role: Accessible.AlertMessage
    Accessible.name: region.text
}

import QtQuick
import Orvane.Updates

// The strip above the shell reserved for update notices. Nothing ever fills it on
// the desktop, so it always has zero size.
Item {
    id: banner

    // Read what the banner depends on, as a banner with content would.
    readonly property bool _dismissed: UpdateController.dismissed
    readonly property int _phase: _dismissed ? 0 : UpdateController.phase
    readonly property string _available: _dismissed ? "" : UpdateController.available

    implicitWidth: 0
    implicitHeight: 0
    height: 0
    visible: false
}

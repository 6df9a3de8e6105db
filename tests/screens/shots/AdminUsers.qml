import QtQuick
import Orvane.Admin

// The admin page over the staged tenant; `stage` opens one of its dialogs or menus
// once the list is in.
AdminPage {
    id: page
    anchors.fill: parent
    ownIdentityId: "i-ada"

    property string stage: ""
    property bool _staged: false

    function _apply() {
        if (_staged || AdminController.identities.count === 0)
            return
        _staged = true
        if (stage === "create")
            openCreate()
        else if (stage === "reset")
            openReset("i-alan", "alan@example.com")
        else if (stage === "role")
            openRole("i-alan", "alan@example.com", "user")
        else if (stage === "delete")
            confirmDelete("i-alan", "alan@example.com")
        else if (stage === "ownMenu")
            rowAt(0).openMenu()
    }
    // Once the rows are drawn.
    Timer {
        interval: 300
        running: AdminController.identities.count > 0
        onTriggered: page._apply()
    }
}

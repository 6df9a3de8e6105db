import QtQuick
import Orvane.Theme
import Orvane.Views

// "admin" for a tenant administrator, "user" for every other role.
StatusBadge {
    property string role
    readonly property bool _admin: role === "tenant_admin"

    text: _admin ? qsTr("admin") : qsTr("user")
    color: _admin ? OrvaneTheme.scheme.tertiaryContainer : OrvaneTheme.scheme.surfaceContainerHighest
    textColor: _admin ? OrvaneTheme.scheme.onTertiaryContainer : OrvaneTheme.tokens.ink
    font.pixelSize: 11
    font.weight: Font.DemiBold
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvane.Theme
import Orvane.Views

// The window every shot is drawn in, themed like the app's root view.
ApplicationWindow {
    id: host

    property bool dark: true
    property url shotSource

    width: 1280
    height: 800
    visible: true
    title: "Orvane screens"

    Material.theme: dark ? Material.Dark : Material.Light
    Material.accent: OrvaneTheme.scheme.primary
    Material.primary: OrvaneTheme.scheme.primary
    Material.foreground: OrvaneTheme.tokens.ink
    Material.background: OrvaneTheme.components.scaffoldBackground
    color: OrvaneTheme.tokens.canvasTop

    Binding {
        target: OrvaneTheme
        property: "dark"
        value: host.dark
    }

    Loader {
        anchors.fill: parent
        source: host.shotSource
        focus: true
    }

    TransientNotificationLayer { }
}

import QtQuick
import Orvane.Theme
import Orvane.Shell

// The selected destination inside the content page frame. A destination without a
// screen yet shows the not-available page.
OrvaneContentPageFrame {
    id: content

    property Component conversationsContent: null
    property Component accountContent: null
    property Component wechatContent: null

    readonly property int destination: ShellController.destinationIndex
    readonly property Component _chosen: destination === 0 ? conversationsContent
                                       : destination === 1 ? accountContent : wechatContent

    title: ShellDestinations.label(destination)
    subtitle: ""
    scrollable: ShellDestinations.scrolledByFrame(destination)
    expandChild: true

    Loader {
        id: loader
        objectName: "shellContentLoader"
        focus: true
        sourceComponent: content._chosen !== null ? content._chosen : placeholder
    }

    Component {
        id: placeholder
        NotAvailablePage {
            title: ShellDestinations.label(content.destination)
            iconName: ShellDestinations.iconName(content.destination)
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Orvane.Theme

// A card for one section of a page: a gradient face, an optional title, then its content.
Item {
    id: card

    property string title
    default property alias content: body.data

    readonly property bool _dark: OrvaneTheme.dark
    readonly property Item _child: body.children.length > 0 ? body.children[0] : null

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 20 + 12

    DiagonalFill {
        x: 0
        y: 0
        width: parent.width
        height: parent.height - 12
        radius: 12
        startColor: card._dark ? OrvaneTheme.alpha(OrvaneTheme.tokens.surfaceRaised, 0.92) : OrvaneTheme.alpha("white", 0.74)
        middleColor: card._dark ? "#33111622" : "transparent"
        middlePosition: 0.46
        endColor: OrvaneTheme.alpha(OrvaneTheme.scheme.secondaryContainer, 0.34)
        borderColor: OrvaneTheme.components.cardBorder
        borderWidth: 1
    }

    ColumnLayout {
        id: column
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 10

        OrvaneText {
            Layout.fillWidth: true
            visible: card.title.trim().length > 0
            text: card.title
            textStyle: "titleLarge"
        }
        Item {
            id: body
            Layout.fillWidth: true
            implicitHeight: card._child ? card._child.implicitHeight : 0
            implicitWidth: card._child ? card._child.implicitWidth : 0
            Binding {
                target: card._child
                property: "width"
                value: body.width
                when: card._child !== null
            }
        }
    }
}

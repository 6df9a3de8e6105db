import QtQuick
import QtQuick.Controls
import Orvane.Theme

// Text in one of the theme's named styles, in the primary text colour unless told otherwise.
// Always plain: what it shows may come from the server or the agent, and any other
// format would render its markup and load the images it names.
Label {
    id: label

    textFormat: Text.PlainText

    property string textStyle: "bodyMedium"
    readonly property var _style: OrvaneTheme.textStyle(textStyle)

    color: OrvaneTheme.tokens.ink
    font.pixelSize: _style.pixelSize
    font.weight: _style.weight
    font.letterSpacing: _style.letterSpacing
    lineHeight: _style.lineHeight
    lineHeightMode: Text.ProportionalHeight
    wrapMode: Text.Wrap
}

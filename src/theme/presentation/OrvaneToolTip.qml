import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The toolkit's tool tip with its text drawn plain (the stock one interprets markup).
ToolTip {
    id: tip

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.Material.foreground
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A page whose contents are not built yet: its title and an honest line, nothing fake.
Page {
    id: page

    property string line
    signal back()

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: page.title
            font.pixelSize: 28
            font.weight: Font.DemiBold
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: page.line
            opacity: 0.7
        }
    }

    Keys.onEscapePressed: page.back()
}

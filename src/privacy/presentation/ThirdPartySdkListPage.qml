import QtQuick
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Privacy

// The libraries behind the client's platform capabilities, and the kernel.
OrvanePageFrame {
    id: page
    objectName: "thirdPartySdkListPage"

    title: qsTr("Third-party SDKs")
    backTooltip: qsTr("Back")
    scrollable: true

    CenteredContent {
        maximumWidth: 640
        ColumnLayout {
            spacing: 4
            Repeater {
                model: PrivacyLists.sdks
                ClientSectionCard {
                    required property var modelData
                    Layout.fillWidth: true
                    title: qsTranslate("PrivacyLists", modelData.name)
                    ColumnLayout {
                        spacing: 4
                        PrivacyFactLine { label: qsTr("Purpose"); value: qsTranslate("PrivacyLists", modelData.purpose) }
                        PrivacyFactLine { label: qsTr("Data accessed"); value: qsTranslate("PrivacyLists", modelData.dataAccessed) }
                        OrvaneButton {
                            visible: modelData.homepage.length > 0
                            variant: "text"
                            iconName: "open_in_new"
                            text: qsTr("Homepage")
                            onClicked: Qt.openUrlExternally(modelData.homepage)
                        }
                    }
                }
            }
        }
    }
}

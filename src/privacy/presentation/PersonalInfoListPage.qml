import QtQuick
import QtQuick.Layouts
import Orvane.Theme
import Orvane.Views
import Orvane.Privacy

// What personal information the client collects, why, and when.
OrvanePageFrame {
    id: page
    objectName: "personalInfoListPage"

    title: qsTr("Personal information collected")
    backTooltip: qsTr("Back")
    scrollable: true

    CenteredContent {
        maximumWidth: 640
        ColumnLayout {
            spacing: 4
            Repeater {
                model: PrivacyLists.personalInfo
                ClientSectionCard {
                    required property var modelData
                    Layout.fillWidth: true
                    title: qsTranslate("PrivacyLists", modelData.category)
                    ColumnLayout {
                        spacing: 4
                        PrivacyFactLine { label: qsTr("Purpose"); value: qsTranslate("PrivacyLists", modelData.purpose) }
                        PrivacyFactLine { label: qsTr("Scenario"); value: qsTranslate("PrivacyLists", modelData.scenario) }
                    }
                }
            }
        }
    }
}

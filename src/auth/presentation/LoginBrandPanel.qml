import QtQuick
import QtQuick.Layouts
import Orvane.Theme

// The brand lockup beside or above the sign-in card. These texts are English only.
OrvaneBrandLockup {
    id: panel

    objectName: "loginBrandPanel"
    alignment: compact ? Qt.AlignHCenter : Qt.AlignLeft
    subtitle: compact ? "" : "Built for private, governed enterprise work.\nDesigned to keep capability in the organization and control in the system."
    pills: compact ? [] : ["Private Deployment", "Governed Execution", "Human Oversight"]
}

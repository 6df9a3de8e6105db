import QtQuick
import Orvane.Auth

// The sign-in page, signed out, with no remembered e-mail.
LoginPage {
    anchors.fill: parent
}

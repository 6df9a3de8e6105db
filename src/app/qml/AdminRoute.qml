import QtQuick
import QtQuick.Controls
import Orvane.Services
import Orvane.Admin

// The named route "/admin", loaded when first pushed.
AdminPage {
    ownIdentityId: AuthController.identityId
    onBack: StackView.view.pop()
}

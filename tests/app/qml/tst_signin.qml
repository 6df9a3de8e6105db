import QtQuick
import QtQuick.Controls
import QtTest
import Orvane.Auth
import Orvane.Privacy
import Orvane.Services

Item {
    id: root
    width: 1100
    height: 800

    Component { id: signInComponent; SignInCard { width: 420 } }
    Component { id: signUpComponent; SignUpCard { width: 420 } }
    Component { id: consentComponent; ConsentSheet { width: 460 } }
    Component { id: gateComponent; AuthGate { anchors.fill: parent } }
    Component {
        id: restoreComponent
        AccountRestorePage { anchors.fill: parent }
    }

    // The item with this objectName in the subtree, or null.
    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    TestCase {
        name: "SignInCard"
        when: windowShown

        // The cards move the focus to their first field once started; let that happen first.
        function settle() { wait(20) }

        function init() { rig.restart("") }

        function test_remembered_email_prefills_and_ticks_remember_me_data() {
            return [
                { tag: "remembered", email: "ada@example.com", ticked: true },
                { tag: "none", email: "", ticked: false }
            ]
        }
        function test_remembered_email_prefills_and_ticks_remember_me(data) {
            rig.restart(data.email)
            const card = createTemporaryObject(signInComponent, root)
            settle()
            compare(find(card, "loginEmail").text, data.email)
            compare(find(card, "loginRememberMeCheckbox").value, data.ticked)
        }

        function test_refused_then_accepted_sign_in() {
            rig.restart("ada@example.com")
            const card = createTemporaryObject(signInComponent, root)
            settle()
            mouseClick(find(card, "loginRememberMeCheckbox"))

            rig.setLoginMode("refused")
            find(card, "loginPassword").text = "wrong"
            mouseClick(find(card, "loginSubmit"))
            tryVerify(() => rig.loginCount() === 1 && !card.busy, 5000)
            verify(AuthController.error.length > 0)
            compare(rig.storedRememberedEmail(), "ada@example.com")

            rig.setLoginMode("ok")
            find(card, "loginEmail").text = "  ada@example.com  "
            find(card, "loginPassword").text = " secret "
            find(card, "loginPassword").forceActiveFocus()
            keyClick(Qt.Key_Return) // Enter in the password field submits
            tryVerify(() => AuthController.signedIn, 5000)
            compare(rig.lastLogin().email, "ada@example.com")
            compare(rig.lastLogin().password, " secret ")
            compare(rig.storedRememberedEmail(), "")
            rig.requestLogout()
            tryVerify(() => !AuthController.signedIn, 5000)
        }

        function test_auto_login_is_stored_at_once() {
            const card = createTemporaryObject(signInComponent, root)
            settle()
            const toggle = find(card, "loginAutoLoginCheckbox")
            const before = rig.storedAutoLogin()
            compare(toggle.value, before)
            mouseClick(toggle)
            compare(rig.storedAutoLogin(), !before)
            compare(toggle.value, !before)
            compare(rig.loginCount(), 0)
            mouseClick(toggle)
            compare(rig.storedAutoLogin(), before)
        }

        function test_enter_in_the_email_field_moves_to_the_password() {
            const card = createTemporaryObject(signInComponent, root)
            settle()
            const email = find(card, "loginEmail")
            email.forceActiveFocus()
            keyClick(Qt.Key_Return)
            verify(find(card, "loginPassword").activeFocus)
            compare(rig.loginCount(), 0)
        }

        function test_pending_deletion_opens_restore_page_and_restores() {
            rig.restart("")
            rig.setLoginMode("pendingDeletion")
            const card = createTemporaryObject(signInComponent, root)
            settle()
            find(card, "loginEmail").text = "ada@example.com"
            find(card, "loginPassword").text = "pw"
            mouseClick(find(card, "loginSubmit"))
            tryVerify(() => card._restorePage !== null, 5000)
            compare(AuthController.error, "")
            compare(AuthController.pendingDeletion, false)
            verify(card.busy)

            const page = find(card._restorePage.contentItem, "accountRestorePage")
            verify(page)
            mouseClick(find(page, "restoreAccountButton"))
            tryVerify(() => AuthController.signedIn, 5000)
            compare(rig.loginCount(), 2)
            compare(rig.lastLogin().restore, true)
            compare(rig.lastLogin().password, "pw")
            tryVerify(() => card._restorePage === null, 5000)
            compare(card.busy, false)
            rig.requestLogout()
            tryVerify(() => !AuthController.signedIn, 5000)
        }

        function test_empty_fields_are_checked_before_sending_data() {
            return [
                { tag: "both empty", email: "", password: "", message: "Enter your account" },
                { tag: "blank account", email: "   ", password: "pw", message: "Enter your account" },
                { tag: "no password", email: "ada@example.com", password: "", message: "Enter your password" }
            ]
        }
        function test_empty_fields_are_checked_before_sending(data) {
            const card = createTemporaryObject(signInComponent, root)
            settle()
            find(card, "loginEmail").text = data.email
            find(card, "loginPassword").text = data.password
            mouseClick(find(card, "loginSubmit"))
            compare(card.localError, data.message)
            compare(find(card, "loginError").text, data.message)
            compare(card.busy, false)
            wait(50)
            compare(rig.loginCount(), 0)
        }

        // Named for assistive tools, also when one attaches after the form was drawn.
        function test_fields_have_accessible_names() {
            const card = createTemporaryObject(signInComponent, root)
            settle()
            compare(rig.accessibleName(find(card, "loginEmail")), "Account")
            compare(rig.accessibleName(find(card, "loginPassword")), "Password")
        }

        function test_failed_restore_shows_its_error_on_the_restore_page() {
            rig.setLoginMode("pendingDeletionThenDown")
            const card = createTemporaryObject(signInComponent, root)
            settle()
            find(card, "loginEmail").text = "ada@example.com"
            find(card, "loginPassword").text = "pw"
            mouseClick(find(card, "loginSubmit"))
            tryVerify(() => card._restorePage !== null, 5000)
            const page = find(card._restorePage.contentItem, "accountRestorePage")
            const error = find(page, "restoreError")
            verify(!error.visible)
            mouseClick(find(page, "restoreAccountButton"))
            tryVerify(() => rig.loginCount() === 2 && !page.busy, 5000)
            verify(error.visible)
            compare(error.text, "Something went wrong on the server. Try again.")
            verify(card._restorePage !== null)
            mouseClick(find(page, "continueDeletionButton"))
            tryVerify(() => card._restorePage === null, 5000)
        }

        function test_sign_in_ended_by_the_server_says_why() {
            const card = createTemporaryObject(signInComponent, root)
            settle()
            find(card, "loginEmail").text = "ada@example.com"
            find(card, "loginPassword").text = "pw"
            mouseClick(find(card, "loginSubmit"))
            tryVerify(() => AuthController.signedIn, 5000)
            const notice = find(card, "signInNotice")
            verify(!notice.visible)
            rig.endSignInAtServer()
            tryVerify(() => !AuthController.signedIn, 5000)
            verify(notice.visible)
            compare(notice.text, "You were signed out on the server, for example after a password change or an account deletion. Please sign in again.")
            verify(!find(notice, "signInRetry").visible)
            rig.requestLogout()
            tryVerify(() => !notice.visible, 5000)
        }

        function test_unreachable_server_at_start_offers_a_retry() {
            rig.restartWithSavedSignInWhileDown()
            tryVerify(() => AuthController.restoreError.length > 0, 5000)
            const card = createTemporaryObject(signInComponent, root)
            settle()
            const notice = find(card, "signInNotice")
            verify(notice.visible)
            compare(notice.text.indexOf("Something went wrong on the server. Try again. "), 0)
            const retry = find(notice, "signInRetry")
            verify(retry.visible)
            compare(rig.refreshCount(), 1)
            mouseClick(retry)
            tryVerify(() => rig.refreshCount() === 2, 5000)
            verify(!AuthController.signedIn)
            verify(notice.visible)
            rig.setRefreshMode("ok")
            mouseClick(retry)
            // Even when the first retry's failure is still on its way to the client, the
            // click asks again as soon as it has landed.
            tryVerify(() => AuthController.signedIn, 5000)
            compare(AuthController.restoreError, "")
            rig.requestLogout()
            tryVerify(() => !AuthController.signedIn, 5000)
        }

        function test_continue_with_deletion_closes_the_restore_page() {
            rig.setLoginMode("pendingDeletion")
            const card = createTemporaryObject(signInComponent, root)
            settle()
            find(card, "loginEmail").text = "ada@example.com"
            find(card, "loginPassword").text = "pw"
            mouseClick(find(card, "loginSubmit"))
            tryVerify(() => card._restorePage !== null, 5000)
            const page = find(card._restorePage.contentItem, "accountRestorePage")
            mouseClick(find(page, "continueDeletionButton"))
            tryVerify(() => card._restorePage === null, 5000)
            compare(card.busy, false)
            compare(rig.loginCount(), 1)
            verify(!AuthController.signedIn)
        }
    }

    TestCase {
        name: "AccountRestorePage"
        when: windowShown

        function test_restore_runs_once_while_busy() {
            let calls = 0
            let finish = null
            const page = createTemporaryObject(restoreComponent, root, {
                restoreAction: function () {
                    ++calls
                    return new Promise(function (resolve) { finish = resolve })
                }
            })
            const button = find(page, "restoreAccountButton")
            mouseClick(button)
            compare(page.busy, true)
            compare(button.enabled, false)
            compare(find(page, "continueDeletionButton").enabled, false)
            page._restore()
            compare(calls, 1)
            finish(false)
            tryCompare(page, "busy", false)
            verify(button.enabled)
        }
    }

    TestCase {
        name: "SignUpCard"
        when: windowShown

        // The cards move the focus to their first field once started; let that happen first.
        function settle() { wait(20) }

        function init() { rig.restart("") }

        function test_local_validation_data() {
            return [
                { tag: "blank account", account: "   ", password: "a", confirm: "a", message: "Enter an account name" },
                { tag: "mismatch", account: "bob", password: "one", confirm: "two", message: "Passwords don't match" },
                { tag: "mismatch by a blank", account: "bob", password: "one", confirm: "one ", message: "Passwords don't match" }
            ]
        }
        function test_local_validation(data) {
            const card = createTemporaryObject(signUpComponent, root)
            settle()
            find(card, "signupEmail").text = data.account
            find(card, "signupPassword").text = data.password
            find(card, "signupConfirm").text = data.confirm
            mouseClick(find(card, "signupSubmit"))
            compare(card.localError, data.message)
            compare(find(card, "signupError").text, data.message)
            compare(card.busy, false)
            wait(50)
            compare(rig.signupCount(), 0)
        }

        function test_empty_passwords_go_to_the_server() {
            rig.setSignupMode("refused")
            const card = createTemporaryObject(signUpComponent, root)
            settle()
            find(card, "signupEmail").text = " bob "
            find(card, "signupConfirm").forceActiveFocus()
            keyClick(Qt.Key_Return) // Enter in the confirmation submits
            tryVerify(() => rig.signupCount() === 1 && !card.busy, 5000)
            compare(rig.lastSignup().email, "bob")
            compare(rig.lastSignup().password, "")
            compare(card.localError, "")
            verify(AuthController.error.length > 0)
            compare(find(card, "signupError").text, AuthController.error)
        }

        function test_success_goes_back_with_trimmed_name() {
            const card = createTemporaryObject(signUpComponent, root)
            settle()
            let backs = 0
            card.backRequested.connect(function () { ++backs })
            find(card, "signupEmail").text = "bob"
            find(card, "signupName").text = "  Bob  "
            find(card, "signupPassword").text = "pw"
            find(card, "signupConfirm").text = "pw"
            mouseClick(find(card, "signupSubmit"))
            tryVerify(() => backs === 1, 5000)
            compare(rig.lastSignup().display_name, "Bob")
            verify(AuthController.signedIn)
            rig.requestLogout()
            tryVerify(() => !AuthController.signedIn, 5000)
        }

        // The sign-up page is loaded only when asked for, and its link leads back.
        function test_sign_up_page_opens_from_the_sign_in_page_and_back() {
            const gate = createTemporaryObject(gateComponent, root)
            tryVerify(() => find(gate, "loginPage") !== null, 5000)
            const stack = find(gate, "loginStack")
            compare(stack.depth, 1)
            mouseClick(find(gate, "loginGoToSignup"))
            tryVerify(() => stack.currentItem && stack.currentItem.objectName === "signupPage", 5000)
            compare(stack.depth, 2)
            tryVerify(() => !stack.busy, 5000)
            mouseClick(find(stack.currentItem, "signupBackToLogin"))
            tryVerify(() => stack.depth === 1 && stack.currentItem.objectName === "loginPage", 5000)
        }

        function test_too_long_password_is_stopped_before_sending() {
            const card = createTemporaryObject(signUpComponent, root)
            settle()
            const longPassword = "a".repeat(1100)
            find(card, "signupEmail").text = "bob@example.com"
            find(card, "signupPassword").text = longPassword
            find(card, "signupConfirm").text = longPassword
            mouseClick(find(card, "signupSubmit"))
            compare(card.localError, "Passwords can have at most 1024 characters")
            compare(card.busy, false)
            wait(50)
            compare(rig.signupCount(), 0)
        }

        function test_password_fields_have_accessible_names() {
            const card = createTemporaryObject(signUpComponent, root)
            settle()
            compare(rig.accessibleName(find(card, "signupPassword")), "Password")
            compare(rig.accessibleName(find(card, "signupConfirm")), "Confirm password")
        }

        function test_tab_order() {
            const card = createTemporaryObject(signUpComponent, root)
            settle()
            find(card, "signupEmail").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(find(card, "signupName").activeFocus)
            keyClick(Qt.Key_Tab)
            verify(find(card, "signupPassword").activeFocus)
        }
    }

    TestCase {
        name: "ConsentSheet"
        when: windowShown

        function init() { rig.resetConsent() }

        function test_toggle_enables_agree() {
            const sheet = createTemporaryObject(consentComponent, root)
            const agree = find(sheet, "consent-agree-action")
            const toggle = find(sheet, "consent-agree-toggle")
            compare(agree.enabled, false)
            mouseClick(agree)
            compare(ConsentController.needsConsent, true)
            mouseClick(toggle)
            compare(agree.enabled, true)
            mouseClick(toggle)
            compare(agree.enabled, false)
            mouseClick(toggle)
            mouseClick(agree)
            compare(ConsentController.needsConsent, false)
        }
    }
}

/*
 * Supplies the fixed texts behind the privacy pages: one list of personal information and one of
 * the libraries and services in use. QT_TRANSLATE_NOOP only marks a literal for the translation
 * tools and leaves the English text in place, so the lookup happens later and has to use the same
 * "PrivacyLists" context. The char pointers refer to string literals, which live as long as the
 * program, so entries can be copied freely without anyone owning those texts.
 */
#include "privacy/domain/privacy_lists.h"

#include "core/kernel_api/build_servers.h"

#include <QtGlobal>

// Entries are filled by position: category, purpose, scenario. All three are plain character
// pointers, so two swapped texts would still compile and end up in the wrong field.
const std::vector<PersonalInfoItem>& personalInfoItems()
{
    // Built on the first call and reused afterwards, which is what allows a reference to be
    // returned. C++ runs this initialisation once even when two threads arrive together.
    static const std::vector<PersonalInfoItem> items {
        { QT_TRANSLATE_NOOP("PrivacyLists", "Account identifier (email / account name)"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Sign-in and authentication"), QT_TRANSLATE_NOOP("PrivacyLists", "Login") },
        { QT_TRANSLATE_NOOP("PrivacyLists", "Voice audio (temporary, transcribed on-device, raw audio not uploaded)"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Voice input"), QT_TRANSLATE_NOOP("PrivacyLists", "Dictation in the composer") },
        { QT_TRANSLATE_NOOP("PrivacyLists", "Images (user-selected)"), QT_TRANSLATE_NOOP("PrivacyLists", "Chat attachment"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Attaching an image to a message") },
        { QT_TRANSLATE_NOOP("PrivacyLists", "Device / session info (token, device list)"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Multi-device session management and security"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Signing in across devices") },
        { QT_TRANSLATE_NOOP("PrivacyLists", "Usage (token counts)"), QT_TRANSLATE_NOOP("PrivacyLists", "Quota and rate limiting"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Running model requests") },
    };
    return items;
}

// Returns a new vector on each call, unlike personalInfoItems, so the caller owns it and the
// backend entry asks for the server address anew. The positional order is name, homepage, purpose,
// dataAccessed. Library names stay outside the macro and are not collected for translation, while
// the descriptive names of the speech and backend entries are marked.
std::vector<ThirdPartySdk> thirdPartySdks()
{
    // Named after what this desktop build links for each capability.
    return {
        // No speech engine ships with the desktop build; dictation is not offered here.
        { QT_TRANSLATE_NOOP("PrivacyLists", "On-device speech recognition (not in this build)"), QString(),
            QT_TRANSLATE_NOOP("PrivacyLists", "On-device speech-to-text"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Microphone audio (transcribed on-device)") },
        { "Qt Quick Dialogs", QStringLiteral("https://doc.qt.io/qt-6/qtquickdialogs-index.html"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Pick an image attachment"), QT_TRANSLATE_NOOP("PrivacyLists", "Selected photo") },
        { "ZXing-C++", QStringLiteral("https://github.com/zxing-cpp/zxing-cpp"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Scan an invite QR code"), QT_TRANSLATE_NOOP("PrivacyLists", "Camera frames") },
        { "Qt WebEngine", QStringLiteral("https://doc.qt.io/qt-6/qtwebengine-index.html"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Render policy pages and AI-generated visuals"),
            QT_TRANSLATE_NOOP("PrivacyLists", "None (local / hosted content render)") },
        { "Qt GUI (QDesktopServices)", QStringLiteral("https://doc.qt.io/qt-6/qdesktopservices.html"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Open links in the system browser"), QT_TRANSLATE_NOOP("PrivacyLists", "None") },
        { "QtKeychain", QStringLiteral("https://github.com/frankosterfeld/qtkeychain"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Store login tokens securely"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Authentication tokens (on-device Keychain)") },
        { "Qt Core (QSettings)", QStringLiteral("https://doc.qt.io/qt-6/qsettings.html"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Store local settings"), QT_TRANSLATE_NOOP("PrivacyLists", "Preferences (non-sensitive)") },
        // The QR image is drawn with libqrencode and written into the Pictures folder.
        { "libqrencode", QStringLiteral("https://fukuchi.org/works/qrencode/"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Save a QR image to the photo album"), QT_TRANSLATE_NOOP("PrivacyLists", "Saved image") },
        // The desktop stand-in for a share sheet is the clipboard.
        { "Qt GUI (QClipboard)", QStringLiteral("https://doc.qt.io/qt-6/qclipboard.html"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Share content via the system share sheet"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Shared content") },
        { QT_TRANSLATE_NOOP("PrivacyLists", "Orvane backend"), buildServers::defaultServerBaseUrl(),
            QT_TRANSLATE_NOOP("PrivacyLists", "Account, chat, and model requests"),
            QT_TRANSLATE_NOOP("PrivacyLists", "Account, messages, usage") },
    };
}

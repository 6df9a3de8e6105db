/*
 * Puts a kernel process, a fresh account and the client's services into one object, so that a test
 * can drive the chat engine directly instead of through the binary. A test calls start() once and
 * goes on only if it returned true; after that chat() sends and active() shows the result.
 */
#pragma once

// The headless services of orvane-cli in this process, signed in to a reference kernel.

#include "chat/application/chat_controller.h"
#include "chat/application/session_state.h"
#include "cli/cli_runner.h"
#include "cli/headless_services.h"
#include "core/kernel_api/kernel_api_config.h"
#include "core/prefs/preferences_store.h"
#include "e2e/cli_e2e_support.h"
#include "support/wait_for.h"

#include <QTemporaryDir>

struct Engine {
    KernelProcess kernel;
    KernelHttp http;
    TestAccount account;
    QTemporaryDir prefsDir;
    // Declared last and so destroyed first, while the kernel and the preferences directory still
    // exist.
    HeadlessServices services;

    // Starts the kernel with these flags, signs up, builds the services, signs in and connects.
    bool start(const QStringList& kernelArgs, QString* error)
    {
        if (!kernel.start(kernelArgs)) {
            *error = kernel.error();
            return false;
        }
        http.setBase(kernel.url());
        account = signUp(http, uniqueEmail(QStringLiteral("engine")));
        if (account.id.isEmpty()) {
            *error = QStringLiteral("sign-up failed");
            return false;
        }
        auto prefs = std::make_shared<PreferencesStore>(prefsDir.filePath(QStringLiteral("orvane.ini")));
        services = registerHeadlessServices(KernelApiConfig(kernel.url().toString()), prefs);
        try {
            // Signing in comes before connecting live. Both tasks report failure by throwing,
            // which becomes the error text here.
            waitForTask(cliSignIn(*services.auth, account.email, account.password), 20000);
            waitForTask(cliConnectLive(services, 20000), 25000);
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
            return false;
        }
        return true;
    }

    ChatController& chat() { return *services.chat; }
    // Dereferences the active session id without a check, so a session must be active, for example
    // after startNewSession().
    SessionState& active() { return *services.chat->session(*services.chat->activeSessionId()); }

    QList<ChatMessagePtr> ofRole(MessageRole role)
    {
        QList<ChatMessagePtr> out;
        for (const ChatMessagePtr& m : active().messages()->list())
            if (m->role == role)
                out << m;
        return out;
    }
};

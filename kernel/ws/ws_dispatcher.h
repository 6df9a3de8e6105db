/*
 * Declares a QObject that holds references to the kernel context, the hub, the agent and the
 * WeChat linker, so all four must outlive it. The private handlers take the connection a frame
 * came from, and most also take the frame as JSON. _onFrame and _onBinary have the same parameters
 * as the hub's frame and binary signals, so they can serve as slots for them.
 */
#pragma once

#include "core/json/json.h"
#include "kernel_context.h"

#include <QObject>

class DemoAgent;
class WechatLinker;
class WsConnection;
class WsHub;

// The client side of the socket protocol: the auth handshake, conversations, input, cancel,
// edits, answers to permission requests and questions, and WeChat linking.
class WsDispatcher : public QObject {
    Q_OBJECT
public:
    WsDispatcher(KernelContext& ctx, WsHub& hub, DemoAgent& agent, WechatLinker& wechat, QObject* parent = nullptr);

private:
    void _onFrame(WsConnection* c, const QString& text);
    void _onBinary(WsConnection* c);
    void _auth(WsConnection* c, const Json& frame);
    void _startSession(WsConnection* c, const Json& frame);
    void _resumeSession(WsConnection* c, const Json& frame);
    void _userInput(WsConnection* c, const Json& frame);
    void _cancel(WsConnection* c, const Json& frame);
    void _editUserMessage(WsConnection* c, const Json& frame);
    void _permissionResponse(WsConnection* c, const Json& frame);
    void _questionResponse(WsConnection* c, const Json& frame);
    void _wechatInit(WsConnection* c);
    void _wechatConfigUpdate(WsConnection* c, const Json& frame);

    void _startAnswer(WsConnection* c, const QString& conversationId, const QString& text, const QString& locale,
        const Json& attachments);
    bool _quotaAllows(WsConnection* c, const QString& conversationId);

    // References, not owned: this object neither creates nor deletes what they point to.
    KernelContext& _ctx;
    WsHub& _hub;
    DemoAgent& _agent;
    WechatLinker& _wechat;
    int _rejectAuthLeft;
    int _closeOnAuthLeft;
};

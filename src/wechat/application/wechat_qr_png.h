#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

class WechatQrError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kWechatQrCanvas = 1024;
// The quiet margin on every edge, as a share of the side.
constexpr double kWechatQrMargin = 0.08;

// The QR code of the content as a PNG: white 1024 x 1024 canvas, the code in the
// square inside an 8 % margin. Throws WechatQrError when it cannot be made.
QByteArray renderWechatQrPng(const QString& content);

#pragma once

#include <QByteArray>
#include <QString>

// Where a saved or shared QR image ends up on the desktop.
enum class QrSaveOutcome { saved, accessDenied, failed };

// Writes the PNG into the folder (created when missing) under a fresh name.
QrSaveOutcome saveQrToFolder(const QByteArray& png, const QString& folder, QString* savedPath = nullptr);

// The desktop stand-in for a share sheet: the PNG goes to the temporary folder as
// "wechat_connect_qr.png" (replacing an earlier one) and the image onto the clipboard.
bool shareQrViaClipboard(const QByteArray& png, const QString& tempFolder);

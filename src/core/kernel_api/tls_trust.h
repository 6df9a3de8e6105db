#pragma once

#include <QString>

// Adds the certificate authorities in a PEM file to the ones this process trusts.
// Verification itself always stays on. Returns an error text, or empty on success.
QString addTrustedCaFile(const QString& path);

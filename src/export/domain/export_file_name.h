#pragma once

#include "export/domain/export_document.h"

#include <QString>

// A file name for an export made from the conversation's title: characters that a
// file system refuses or that steer a path (separators, controls, leading dots) go,
// the length is bounded, and an empty result falls back to "conversation".
QString exportFileName(const QString& title, ExportFormat format);

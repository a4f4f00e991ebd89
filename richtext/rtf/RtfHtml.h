#pragma once
// An HTML page of a notes file, written block by block from the reader's
// model so that a long file streams through in constant memory.

#include <QByteArray>

#include "richtext/rtf/RtfModel.h"

namespace vantor::richtext::rtf {

QByteArray htmlPageStart();
void appendBlockHtml(QByteArray& out, const Model& model, const Block& block);
QByteArray htmlPageEnd();

}  // namespace vantor::richtext::rtf

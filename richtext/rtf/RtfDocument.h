/*
 * Declares one function that takes a Model read-only and a QTextDocument it may change.
 */
#pragma once

#include "richtext/rtf/RtfModel.h"

class QTextDocument;

namespace vantor::richtext::rtf {

void buildDocument(const Model& model, QTextDocument& document);

}  // namespace vantor::richtext::rtf

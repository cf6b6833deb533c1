#pragma once
// XML: the scanner, the DOM echo and the UI builder.
#include "xml/XmlDomTreeBuilder.h"
#include "xml/XmlParser.h"
#include "xml/UiBuilder.h"

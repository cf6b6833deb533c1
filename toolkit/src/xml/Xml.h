#pragma once
// XML: the scanner, the DOM echo and the UI builder.

#pragma once
// Foundation: text, tagged values, date-times, URLs, a dictionary, file mapping and
// threads.
#include "foundation/Containers.h"
#include "foundation/DateTime.h"
#include "foundation/Diagnostics.h"
#include "foundation/MemoryMappedFile.h"
#include "foundation/String.h"
#include "foundation/Thread.h"
#include "foundation/Url.h"
#include "foundation/Variant.h"
#include "foundation/WidgetFlags.h"

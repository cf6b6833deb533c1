#pragma once
// The common widgets and their shared look.
#include "common/AbstractValueWidget.h"
#include "common/CheckableWidget.h"
#include "common/Images.h"
#include "common/Look.h"
#include "common/Placeholders.h"
